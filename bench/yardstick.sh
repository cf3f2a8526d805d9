#!/usr/bin/env bash
# Each speed figure of the engine against an independent exact engine of the
# same run (the yardstick), in interleaved pairs, plus the runner's peak memory.
#
#   bench/yardstick.sh YARDSTICK [YARDSTICK_GENOME] [PAIRS]
#
# YARDSTICK is the other engine's `run` program (GENOME RATE K COVERAGE READ
# ERRORS SEED [THREADS] [avx2|avx512], printing `run=SECONDS`); it may need the
# genome as a plain file, given as YARDSTICK_GENOME (default: ours). Our runs
# use data/ecoli_NC_008253.fa.gz with the defaults and seed 7. Each figure is
# our JSON `seconds` divided by its `run=`, as the median over PAIRS (5)
# interleaved pairs; the medians of both times and our peak resident memory
# (GNU time's maximum RSS) are printed beside it.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
yardstick="${1:?usage: bench/yardstick.sh YARDSTICK [YARDSTICK_GENOME] [PAIRS]}"
genome="$here/data/ecoli_NC_008253.fa.gz"
ygenome="${2:-$genome}"
pairs="${3:-5}"
cli="$here/build/release/cli/sequencer-cli"
[[ -x "$cli" ]] || { echo "build sequencer-cli first (cmake --build --preset release --target sequencer-cli)" >&2; exit 2; }

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# figure NAME ERRORS(y|n) THREADS PATH(avx512|avx2)
figure() {
    local name="$1" errors="$2" threads="$3" path="$4"
    local ours=() theirs=() ratios=() peak=0
    local flag=no; [[ "$errors" == y ]] && flag=yes
    for ((i = 0; i < pairs; i++)); do
        local out
        out="$( { SEQ_SIMD_PATH="$path" /usr/bin/time -f 'maxrss=%M' "$cli" "$genome" --seed 7 --errors "$flag" \
                  --threads "$threads" --json; } 2>&1 )"
        local s; s="$(grep -o '"seconds":[0-9.e+-]*' <<<"$out" | cut -d: -f2)"
        local m; m="$(grep -o 'maxrss=[0-9]*' <<<"$out" | cut -d= -f2)"
        (( m > peak )) && peak=$m
        local y; y="$("$yardstick" "$ygenome" 0.30 10 5 500 "$errors" 7 "$threads" "$path" 2>&1 |
                      grep -o 'run=[0-9.]*' | cut -d= -f2)"
        ours+=("$s"); theirs+=("$y"); ratios+=("$(awk -v a="$s" -v b="$y" 'BEGIN {print a / b}')")
    done
    printf '%-34s ratio %.2f   ours %.2f s   yardstick %.2f s   peak %d MB\n' "$name" \
        "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${ours[@]}" | median)" \
        "$(printf '%s\n' "${theirs[@]}" | median)" "$((peak / 1024))"
}

echo "$(date -u) load: $(cut -d' ' -f1-3 /proc/loadavg)"
figure "errors off, 1 thread, AVX-512" n 1 avx512
figure "errors off, 2 threads" n 2 avx512
figure "errors off, 1 thread, AVX2" n 1 avx2
figure "errors on, 1 thread" y 1 avx512

# Error rate 0, whole process.
walls=()
for ((i = 0; i < pairs; i++)); do
    walls+=("$( { /usr/bin/time -f '%e' "$cli" "$genome" --seed 7 --error-rate 0 --json >/dev/null; } 2>&1 | tail -1)")
done
printf '%-34s %.2f s (median wall)\n' "error rate 0, whole process" "$(printf '%s\n' "${walls[@]}" | median)"
