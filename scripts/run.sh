#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# The file dialog opens in data/, where the sample genome lies.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target sequencer
exec ./build/release/app/sequencer "$@"
