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

# The same module's CPU time against the native runner's (the run alone: a
# whole process less one that stops after the load), which a busy machine
# stretches far less than wall time: the module on its WebAssembly SIMD path
# and on its portable one, against the native portable path and the native
# default path (the fastest this processor has).
cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1 + $2 }'; }
run_cpu() {  # run_cpu COMMAND...: CPU seconds of the E. coli run of seed $seed
  local full empty
  full=$(cpu "$@" data/ecoli_NC_008253.fa.gz --seed "$seed" --coverage 5 --json)
  empty=$(cpu "$@" data/ecoli_NC_008253.fa.gz --seed "$seed" --coverage 0 --json)
  awk -v a="$full" -v b="$empty" 'BEGIN { printf "%.3f", a - b }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'; }
simd=(); portable=(); fastest=()
for seed in 7 8 9 10 11; do
  np=$(SEQ_SIMD_PATH=portable run_cpu build/release/cli/sequencer-cli --threads 1)
  nd=$(unset SEQ_SIMD_PATH; run_cpu build/release/cli/sequencer-cli --threads 1)
  ws=$(SEQ_SIMD_PATH=simd128 run_cpu node web/runner.cjs build/web/site)
  wp=$(SEQ_SIMD_PATH=portable run_cpu node web/runner.cjs build/web/site)
  echo "E. coli seed $seed, CPU of the run: module simd128 $ws s, module portable $wp s, native portable $np s, native default $nd s"
  simd+=("$(ratio "$ws" "$np")"); portable+=("$(ratio "$wp" "$np")"); fastest+=("$(ratio "$ws" "$nd")")
done
echo "E. coli run CPU, medians: module simd128 / native portable $(printf '%s\n' "${simd[@]}" | median)," \
     "module portable / native portable $(printf '%s\n' "${portable[@]}" | median)," \
     "module simd128 / native default $(printf '%s\n' "${fastest[@]}" | median)"
