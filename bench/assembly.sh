#!/usr/bin/env bash
# The reads' de novo assembly on E. coli: coverage 20, reads of 500 bases,
# errors off, seed 11 (as the README quotes it), REPEATS times on THREADS
# threads. For each: the runner's wall and CPU time and peak resident memory
# (GNU time) with --contigs and without (the run alone), the assembly's own
# `seconds`, and its figures. With minimap2 on the PATH the contigs of 500
# bases or more are aligned to the genome (-x asm5) and those not in one
# piece over 99 % of their length at 99.9 % identity are listed.
#
#   bench/assembly.sh [THREADS [REPEATS [RUNNER OPTIONS...]]]
#   bench/assembly.sh 4 3 --errors yes --error-rate 0.01
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cli="$here/build/release/cli/sequencer-cli"
[[ -x "$cli" ]] || { echo "build sequencer-cli first (cmake --build --preset release --target sequencer-cli)" >&2; exit 2; }
threads="${1:-4}" repeats="${2:-3}"
shift $(($# < 2 ? $# : 2))
genome="$here/data/ecoli_NC_008253.fa.gz"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
run=("$cli" "$genome" --coverage 20 --read-size 500 --errors no --seed 11 --threads "$threads" "$@")

printf 'what\twall s\tCPU s\tpeak MB\tassembly s\n'
for ((i = 1; i <= repeats; ++i)); do
    /usr/bin/time -f '%e %U %S %M' -o "$dir/time" "${run[@]}" --contigs "$dir/contigs.fa" --json >"$dir/summary.json"
    read -r wall user sys peak <"$dir/time"
    seconds="$(grep -o '"assembly":{.*' "$dir/summary.json" | grep -o '"seconds":[0-9.e+-]*' | cut -d: -f2)"
    printf 'run and assembly\t%s\t%.2f\t%d\t%.2f\n' "$wall" "$(awk "BEGIN { print $user + $sys }")" "$((peak / 1024))" "$seconds"
    /usr/bin/time -f '%e %U %S %M' -o "$dir/time" "${run[@]}" --json >/dev/null
    read -r wall user sys peak <"$dir/time"
    printf 'run alone\t%s\t%.2f\t%d\t\n' "$wall" "$(awk "BEGIN { print $user + $sys }")" "$((peak / 1024))"
done
grep -o '"assembly":{.*}' "$dir/summary.json" | sed 's/^"assembly"://; s/}$//'

if command -v minimap2 >/dev/null; then
    awk '/^>/ { if (name != "" && length(seq) >= 500) print name "\n" seq; name = $1; seq = ""; next }
         { seq = seq $0 }
         END { if (name != "" && length(seq) >= 500) print name "\n" seq }' "$dir/contigs.fa" >"$dir/long.fa"
    zcat "$genome" >"$dir/genome.fa"
    minimap2 -x asm5 -c --secondary=no -t "$threads" "$dir/genome.fa" "$dir/long.fa" 2>/dev/null >"$dir/aln.paf"
    # Per contig its longest alignment: aligned share of its length, identity.
    awk -F'\t' '{ span = $4 - $3; if (span > best[$1]) { best[$1] = span; len[$1] = $2; id[$1] = $10 / $11 } }
         END { n = 0; for (c in best) if (best[c] < 0.99 * len[c] || id[c] < 0.999) { print "not in one piece: " c; ++n }
               print length(best) " contigs of 500 bases or more aligned, " n " not in one piece" }' "$dir/aln.paf"
    echo "$(grep -c '^>' "$dir/long.fa") contigs of 500 bases or more"
fi
