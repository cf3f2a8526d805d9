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

# The same module's CPU time against the native portable path's (the run
# alone: a whole process less one that stops after the load), which a busy
# machine stretches far less than wall time.
cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1 + $2 }'; }
ratios=()
for seed in 7 8 9 10 11; do
  for coverage in 5 0; do
    n[$coverage]=$(SEQ_SIMD_PATH=portable cpu build/release/cli/sequencer-cli data/ecoli_NC_008253.fa.gz --seed $seed --threads 1 --coverage $coverage --json)
    w[$coverage]=$(cpu node web/runner.cjs build/web/site data/ecoli_NC_008253.fa.gz --seed $seed --coverage $coverage --json)
  done
  ratio=$(awk -v a="${w[5]}" -v b="${w[0]}" -v c="${n[5]}" -v d="${n[0]}" 'BEGIN { printf "%.2f", (a - b) / (c - d) }')
  echo "E. coli seed $seed, CPU of the run: module under node $(awk -v a="${w[5]}" -v b="${w[0]}" 'BEGIN { printf "%.2f", a - b }') s, native portable $(awk -v c="${n[5]}" -v d="${n[0]}" 'BEGIN { printf "%.2f", c - d }') s, ratio $ratio"
  ratios+=("$ratio")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print "E. coli run CPU, module under node / native portable: median ratio " r[int((NR + 1) / 2)] }'
