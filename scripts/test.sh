#!/usr/bin/env bash
# Installs what is missing, builds the optimised preset and runs the whole
# test suite. Usage: scripts/test.sh [preset]   (release, debug, asan, tsan;
# each preset runs the tests its test preset selects)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/install-deps.sh
cmake --preset "$preset"
start=$SECONDS
cmake --build --preset "$preset" -j "$(nproc)"
echo "test.sh: $preset built in $((SECONDS - start)) s"
start=$SECONDS
ctest --preset "$preset" -j "$(nproc)"
echo "test.sh: $preset tests ran in $((SECONDS - start)) s"
