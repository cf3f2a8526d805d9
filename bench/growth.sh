#!/usr/bin/env bash
# How the engine grows with the genome: random genomes of 10, 50 and 100 Mb
# at key sizes 10 and 13 (coverage 1), and 250 Mb at key size 13, coverage 5;
# two threads, seed 1. For each: peak resident memory (GNU time's maximum
# RSS) and bytes a base, load time (the process's wall time less the run),
# run time (the JSON `seconds`) and reads per second.
#
#   bench/growth.sh [SIZES_AND_KEYS...]    e.g. bench/growth.sh 10:10:1 100:13:1
#
# Each argument is MEGABASES:KEY_SIZE:COVERAGE; the default is the table
# above. The genomes are written once to ${SEQ_GROWTH_DIR:-/tmp/seq-growth}
# (one byte a base; 410 MB for all four).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cli="$here/build/release/cli/sequencer-cli"
[[ -x "$cli" ]] || { echo "build sequencer-cli first (cmake --build --preset release --target sequencer-cli)" >&2; exit 2; }
dir="${SEQ_GROWTH_DIR:-/tmp/seq-growth}"
mkdir -p "$dir"
runs=("$@")
[[ ${#runs[@]} -gt 0 ]] || runs=(10:10:1 10:13:1 50:10:1 50:13:1 100:10:1 100:13:1 250:13:5)

# A random genome of N megabases: every byte of /dev/urandom mapped to a base.
genome() {
    local mb="$1" file="$dir/random-$1mb.fa"
    if [[ ! -s "$file" ]]; then
        local map; map="$(printf 'ACGT%.0s' {1..64})"
        { echo ">random_$1mb"; head -c "$((mb * 1000000))" /dev/urandom | tr '\000-\377' "$map"; echo; } >"$file"
    fi
    echo "$file"
}

printf '%-8s %-4s %-4s %10s %8s %9s %9s %12s\n' genome k cov "peak MB" "B/base" "load s" "run s" "reads/s"
for run in "${runs[@]}"; do
    IFS=: read -r mb k cov <<<"$run"
    file="$(genome "$mb")"
    out="$( { /usr/bin/time -f 'wall=%e maxrss=%M' "$cli" "$file" --seed 1 --threads 2 --key-size "$k" \
              --coverage "$cov" --json; } 2>&1 )"
    seconds="$(grep -o '"seconds":[0-9.e+-]*' <<<"$out" | cut -d: -f2)"
    reads="$(grep -o '"reads_read":[0-9]*' <<<"$out" | cut -d: -f2)"
    wall="$(grep -o 'wall=[0-9.]*' <<<"$out" | cut -d= -f2)"
    rss="$(grep -o 'maxrss=[0-9]*' <<<"$out" | cut -d= -f2)"
    awk -v g="${mb} Mb" -v k="$k" -v c="$cov" -v rss="$rss" -v mb="$mb" -v w="$wall" -v s="$seconds" -v r="$reads" \
        'BEGIN { printf "%-8s %-4s %-4s %10.0f %8.2f %9.1f %9.1f %12.0f\n", g, k, c, rss / 1024, rss * 1024 / (mb * 1e6),
                 w - s, s, r / s }'
done
