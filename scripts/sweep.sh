#!/usr/bin/env bash
# Runs a parameter sweep of the headless runner: installs what is missing,
# builds sequencer-cli only, then runs the Snakemake workflow on every core of
# this machine. With no arguments: the small sweep of workflows/sweep/config.yaml
# on the bundled sample genome. Extra arguments go to Snakemake, e.g.
#   bash scripts/sweep.sh --configfile my-sweep.yaml
#   bash scripts/sweep.sh --config name=ecoli genomes=[data/ecoli_NC_008253.fa.gz] --cores 2
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target sequencer-cli
snakemake -s workflows/sweep/Snakefile --profile workflows/sweep/profiles/local "$@"
