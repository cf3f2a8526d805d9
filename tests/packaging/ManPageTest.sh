#!/usr/bin/env bash
# Formats a manual page as man does and fails on any warning of man or groff;
# with a program, also checks that the page documents every option that the
# program's --help lists.
# Usage: ManPageTest.sh PAGE [PROGRAM]
set -euo pipefail
page=$1 program=${2:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v man >/dev/null || fail "man missing: install man-db (scripts/install-deps.sh)"

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>"$errors") ||
  fail "man exited with $?: $(cat "$errors")"
[ -s "$errors" ] && fail "warnings formatting $page:"$'\n'"$(cat "$errors")"
[ -n "$text" ] || fail "$page formats to nothing"
for section in NAME SYNOPSIS DESCRIPTION; do
  grep -q "^$section" <<<"$text" || fail "$page has no $section section"
done

if [ -n "$program" ]; then
  # The formatted page uses Unicode hyphens in places; compare plain ones.
  plain=$(sed 's/‐/-/g; s/−/-/g' <<<"$text")
  help=$("$program" --help) || fail "$program --help exited with $?"
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$plain" || fail "$page does not document $option"
  done
fi
echo "$page formats cleanly"
