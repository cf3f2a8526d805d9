#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset, clang) and runs each for
# SECONDS seconds (default 40) on a copy of its seed corpus, as many at once
# as there are cores (each fuzzer is one process on one core, so each still
# gets its SECONDS of a core). Any finding (a crash, a sanitizer report, a
# broken check, a slow or huge input) fails the script; the input is left in
# build/fuzz/findings/. Usage: run.sh [SECONDS] | run.sh --build (build the
# targets only, as CI does while other tests run)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-40}"
targets=(fuzz_genome_reader fuzz_runner_options fuzz_number_texts fuzz_format_number)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"
if [ "$seconds" = --build ]; then exit 0; fi

mkdir -p build/fuzz/findings
# One target; its exit status goes to build/fuzz/<target>.status.
fuzz() {
  local target=$1 work="build/fuzz/corpus/$1" status=0
  mkdir -p "$work"
  ./build/fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/findings/$target-" -print_final_stats=1 \
    "$work" "tests/fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 || status=$?
  echo "$status" >"build/fuzz/$target.status"
}

echo "--- ${#targets[@]} targets, ${seconds} s each, $(nproc) at a time"
running=()
for target in "${targets[@]}"; do
  rm -f "build/fuzz/$target.status"
  if [ "${#running[@]}" -ge "$(nproc)" ]; then
    wait "${running[0]}"
    running=("${running[@]:1}")
  fi
  fuzz "$target" &
  running+=($!)
done
wait

status=0
for target in "${targets[@]}"; do
  log="build/fuzz/$target.log"
  echo "--- $target: ${seconds} s"
  if [ "$(cat "build/fuzz/$target.status" 2>/dev/null)" != 0 ]; then
    echo "--- $target: FINDING (see $log and build/fuzz/findings/)"
    tail -n 40 "$log"
    status=1
  fi
  # libFuzzer's closing lines: how many inputs, how fast, how much corpus.
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || true
done
exit "$status"
