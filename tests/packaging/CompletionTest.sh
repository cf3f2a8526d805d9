#!/usr/bin/env bash
# Drives the bash completion of sequencer-cli as bash does on Tab, and checks
# that it offers every option the runner's --help lists and completes the
# genome file endings the runner reports.
# Usage: CompletionTest.sh COMPLETION_FILE SEQUENCER_CLI
set -uo pipefail
completion=$(realpath "$1") cli=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
helpers=/usr/share/bash-completion/bash_completion
[ -f "$helpers" ] || fail "$helpers missing: install bash-completion (scripts/install-deps.sh)"
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d /tmp/seq-completion-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir genomes
touch a.fa b.fasta.gz c.fna notes.txt

# Completes the command line "$@" (the last word is the one being typed).
complete_line() {
  COMP_WORDS=(sequencer-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _sequencer_cli sequencer-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
  local want=$1
  shift
  local got
  got=$(complete_line "$@")
  [ "$got" = "$want" ] || fail "completing '$*': got '$got', expected '$want'"
}

expect '--error-rate --errors ' --err
expect '--max-reads ' --max
expect 'no yes ' --errors ''
expect 'yes ' --errors y
expect '' --seed ''
# The genome: FASTA names (plain or gzip) and folders, not other files.
expect 'a.fa b.fasta.gz c.fna genomes ' ''
expect 'a.fa b.fasta.gz c.fna genomes ' --json ''
# An output file may have any name.
expect 'a.fa b.fasta.gz c.fna genomes notes.txt ' --consensus ''

offered=" $(complete_line -) "
help=$("$cli" --help) || fail "$cli --help exited with $?"
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  [[ $offered == *" $option "* ]] || fail "the runner's $option is not completed"
done

# The genome pattern names the runner's own file endings (--limits).
limits=$("$cli" --limits) || fail "$cli --limits exited with $?"
endings=$(grep -oE '"genome_endings":\[[^]]*\]' <<<"$limits" | grep -oE '\.[A-Za-z0-9]+' | sed 's/^\.//' | paste -sd'|')
packed=$(grep -oE '"compressed_ending":"[^"]*"' <<<"$limits" | cut -d'"' -f4)
[ -n "$endings" ] && [ -n "$packed" ] || fail "no genome endings in --limits: $limits"
grep -qF "_filedir '@($endings)?($packed)'" "$completion" ||
  fail "the completion's genome pattern is not '@($endings)?($packed)'"
echo "completion offers: $offered"
