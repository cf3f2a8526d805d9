#!/usr/bin/env bash
# How the run scales with its threads: E. coli (data/ecoli_NC_008253.fa.gz,
# seed 7) with errors off at coverage 5 and errors on at coverage 2, at
# 1, 2, 4, ... threads up to the cores, the cores themselves and 4 x the
# cores; then the peak memory on a genome of 64 Mb of one letter (every key
# in one bucket, 20 reads at most) at 1 thread, the cores and 4 x the cores,
# once each. Each figure is the median of REPS runs of the runner's JSON
# `seconds`, with the median CPU time of the whole process (user + system:
# what idle threads that wake for nothing cost shows here even when a busy
# machine hides it in the wall time) and the largest maximum resident set
# (GNU time) of them.
#
#   bench/threads.sh [REPS] [CLI...]
#
# REPS defaults to 3, CLI to our build's sequencer-cli. Given several
# runners (an older build beside this one, say), each repetition runs them
# one after the other, so that a slow spell of a shared machine falls on all
# of them alike, and each gets its own columns. Every run is checked before
# its time counts: its result (every figure of the JSON but the time and the
# thread count) must be the first runner's at one thread, or the script
# stops. The one-letter genome is written once to ${SEQ_THREADS_DIR:-/tmp/seq-threads}.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
reps="${1:-3}"
shift || true
clis=("$@")
[[ ${#clis[@]} -gt 0 ]] || clis=("$here/build/release/cli/sequencer-cli")
for cli in "${clis[@]}"; do
    [[ -x "$cli" ]] || { echo "no runner at $cli (cmake --build --preset release --target sequencer-cli)" >&2; exit 2; }
done
genome="$here/data/ecoli_NC_008253.fa.gz"
dir="${SEQ_THREADS_DIR:-/tmp/seq-threads}"
mkdir -p "$dir"
cores="$(nproc)"

counts=()
for ((t = 1; t < cores; t *= 2)); do counts+=("$t"); done
counts+=("$cores" "$((4 * cores))")

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# The run's result as text: the JSON without its time and thread count.
result() { sed -E 's/"seconds":[0-9.e+-]*//; s/"threads":[0-9]+//'; }

# run CLI GENOME THREADS ARGS...: sets $secs_run, $cpu_run (user + system
# seconds) and $rss_run (KB), leaves the result in $dir/last.
run() {
    local cli="$1" file="$2" threads="$3"
    shift 3
    local out
    out="$( { /usr/bin/time -f 'maxrss=%M cpu=%U %S' "$cli" "$file" --seed 7 --threads "$threads" --json "$@"; } 2>&1 )" || {
        # The read limit ends a run with status 4; anything else is a failure.
        [[ $? -eq 4 ]] || { echo "$cli failed: $out" >&2; exit 1; }
    }
    grep -v '^maxrss=' <<<"$out" | result >"$dir/last"
    cpu_run="$(grep -o 'cpu=[0-9.]* [0-9.]*' <<<"$out" | cut -d= -f2 | awk '{print $1 + $2}')"
    secs_run="$(grep -o '"seconds":[0-9.e+-]*' <<<"$out" | cut -d: -f2)"
    rss_run="$(grep -o 'maxrss=[0-9]*' <<<"$out" | cut -d= -f2)"
}

# sweep NAME GENOME "THREADS..." ARGS...: one row per thread count.
sweep() {
    local name="$1" file="$2" threads_list="$3"
    shift 3
    local expected="$dir/expected-$name"
    run "${clis[0]}" "$file" 1 "$@"
    mv "$dir/last" "$expected"
    printf '\n%s (median of %d; run seconds, process CPU seconds, peak MB)\n' "$name" "$reps"
    printf '| threads |'; for cli in "${clis[@]}"; do printf ' %s s | CPU s | MB |' "$(basename "$cli")"; done; echo
    printf '|---|'; for _ in "${clis[@]}"; do printf -- '---|---|---|'; done; echo
    for t in $threads_list; do
        declare -A secs=() cpus=() peaks=()
        for ((i = 0; i < reps; i++)); do
            for c in "${!clis[@]}"; do
                run "${clis[$c]}" "$file" "$t" "$@"
                cmp -s "$dir/last" "$expected" ||
                    { echo "${clis[$c]} at $t threads ($name) gives another result than 1 thread" >&2; exit 1; }
                secs[$c]+="$secs_run "
                cpus[$c]+="$cpu_run "
                if (( rss_run > ${peaks[$c]:-0} )); then peaks[$c]=$rss_run; fi
            done
        done
        printf '| %d |' "$t"
        for c in "${!clis[@]}"; do
            printf ' %.3f | %.2f | %d |' "$(tr ' ' '\n' <<<"${secs[$c]}" | grep . | median)" \
                "$(tr ' ' '\n' <<<"${cpus[$c]}" | grep . | median)" "$((peaks[$c] / 1024))"
        done
        echo
        unset secs cpus peaks
    done
}

echo "$(date -u) cores: $cores, load: $(cut -d' ' -f1-3 /proc/loadavg)"
sweep "errors off, coverage 5" "$genome" "${counts[*]}" --errors no --coverage 5
sweep "errors on, coverage 2" "$genome" "${counts[*]}" --errors yes --coverage 2

one="$dir/one-letter-64mb.fa"
if [[ ! -s "$one" ]]; then
    { echo ">one_letter_64mb"; head -c 64000000 /dev/zero | tr '\000' 'A'; echo; } >"$one"
fi
reps=1 sweep "one letter, 64 Mb, 20 reads at most" "$one" "1 $cores $((4 * cores))" --max-reads 20
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
