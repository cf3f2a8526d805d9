#!/usr/bin/env bash
# The browser edition's figures (see web/tools/bench.cjs): builds the site
# and the native runner, then measures in headless chromium.
# Usage: bench/web.sh [RUNS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target sequencer-cli >/dev/null
node web/tools/bench.cjs build/web/site build/release/cli/sequencer-cli "${1:-5}"
