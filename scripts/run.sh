#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the
# bundled sample genome loaded (or with the genome given as the argument).
# The file dialog opens in data/, where the sample genomes lie.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target sequencer
if [ $# -eq 0 ]; then set -- data/lambda_virus.fa; fi
exec ./build/release/app/sequencer "$@"
