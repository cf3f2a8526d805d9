#!/usr/bin/env bash
# Each speed figure of the engine against an independent exact engine of the
# same run (the yardstick), in interleaved pairs, plus the runner's peak memory.
#
#   bench/yardstick.sh YARDSTICK [YARDSTICK_GENOME] [PAIRS]
#
# YARDSTICK is the other engine's `run` program (GENOME RATE K COVERAGE READ
# ERRORS SEED [THREADS] [avx2|avx512], printing `run=SECONDS`); it needs the
# genome as a plain file, given as YARDSTICK_GENOME (default: ours). Our runs
# use data/ecoli_NC_008253.fa.gz with the defaults and seed 7. Each figure is
# our JSON `seconds` divided by its `run=`, as the median over PAIRS (5)
# interleaved pairs (the machines are shared: each pair's ratio cancels most
# of a slow spell); the medians of both times and our peak resident memory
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

# The other engine's AVX-512 build needs VPOPCNTDQ; on a processor without
# it, our AVX-512 figures are set against its AVX2 build, its best there.
theirs512=avx512
grep -qw avx512_vpopcntdq /proc/cpuinfo || theirs512=avx2
grep -qw avx512bw /proc/cpuinfo || { echo "no AVX-512 here: the AVX-512 figures are skipped" >&2; }

# figure NAME ERRORS(y|n) THREADS PATH(avx512|avx2|portable) COVERAGE [CLI]
# A portable figure is set against our own AVX2 run, not the other engine.
figure() {
    local name="$1" errors="$2" threads="$3" path="$4" coverage="$5" ours_cli="${6:-$cli}"
    [[ "$path" != avx512 ]] || grep -qw avx512bw /proc/cpuinfo || return 0
    local ours=() theirs=() ratios=() peak=0
    local flag=no; [[ "$errors" == y ]] && flag=yes
    local against="$path"; [[ "$path" == avx512 ]] && against="$theirs512"
    for ((i = 0; i < pairs; i++)); do
        local out
        out="$( { SEQ_SIMD_PATH="$path" /usr/bin/time -f 'maxrss=%M' "$ours_cli" "$genome" --seed 7 --errors "$flag" \
                  --coverage "$coverage" --threads "$threads" --json; } 2>&1 )"
        local s; s="$(grep -o '"seconds":[0-9.e+-]*' <<<"$out" | cut -d: -f2)"
        local m; m="$(grep -o 'maxrss=[0-9]*' <<<"$out" | cut -d= -f2)"
        (( m > peak )) && peak=$m
        local y
        if [[ "$path" == portable ]]; then
            y="$(SEQ_SIMD_PATH=avx2 "$cli" "$genome" --seed 7 --errors "$flag" --coverage "$coverage" \
                 --threads "$threads" --json | grep -o '"seconds":[0-9.e+-]*' | cut -d: -f2)"
        else
            y="$("$yardstick" "$ygenome" 0.30 10 "$coverage" 500 "$errors" 7 "$threads" "$against" 2>&1 |
                 grep -o 'run=[0-9.]*' | cut -d= -f2)"
        fi
        ours+=("$s"); theirs+=("$y"); ratios+=("$(awk -v a="$s" -v b="$y" 'BEGIN {print a / b}')")
    done
    local other="yardstick $against"; [[ "$path" == portable ]] && other="ours avx2"
    printf '%-44s ratio %.2f   ours %.2f s   %s %.2f s   peak %d MB\n' "$name" \
        "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${ours[@]}" | median)" "$other" \
        "$(printf '%s\n' "${theirs[@]}" | median)" "$((peak / 1024))"
}

echo "$(date -u) load: $(cut -d' ' -f1-3 /proc/loadavg); yardstick AVX-512 figures against its $theirs512 build"
figure "errors off, 1 thread, AVX-512" n 1 avx512 5
figure "errors off, 2 threads, AVX-512" n 2 avx512 5
figure "errors off, 1 thread, AVX2" n 1 avx2 5
figure "errors off, 2 threads, AVX2" n 2 avx2 5
# Errors on at coverage 1: a fifth of the reads, the same search.
figure "errors on, 1 thread, AVX-512 (coverage 1)" y 1 avx512 1
figure "errors on, 2 threads, AVX-512 (coverage 1)" y 2 avx512 1
figure "errors on, 1 thread, AVX2 (coverage 1)" y 1 avx2 1
figure "portable, 1 thread (vs our AVX2)" n 1 portable 5
# The browser's search has no prefetch instruction: a build with
# -DSEQ_SEARCH_PREFETCH=0 given as SEQ_NO_PREFETCH_CLI is timed the same way.
if [[ -n "${SEQ_NO_PREFETCH_CLI:-}" ]]; then
    figure "portable, no prefetch, 1 thread (vs our AVX2)" n 1 portable 5 "$SEQ_NO_PREFETCH_CLI"
fi

# Error rate 0, whole process.
walls=()
for ((i = 0; i < pairs; i++)); do
    walls+=("$( { /usr/bin/time -f '%e' "$cli" "$genome" --seed 7 --error-rate 0 --json >/dev/null; } 2>&1 | tail -1)")
done
printf '%-34s %.2f s (median wall)\n' "error rate 0, whole process" "$(printf '%s\n' "${walls[@]}" | median)"
