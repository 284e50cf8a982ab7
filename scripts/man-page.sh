#!/usr/bin/env bash
# Writes the manual page: packaging/tovrel-tales.6.in with its @OPTIONS@ line replaced by the
# options of the program's own --help, so the page and the usage cannot drift apart.
#   scripts/man-page.sh PROGRAM TEMPLATE OUT
set -euo pipefail
program=$1 template=$2 out=$3
usage=$("$program" --help)
options=$(printf '%s\n' "$usage" | awk '
  # "  --flag ARG      what it does": the flag and its argument, then two or more spaces.
  /^  --/ {
    line = substr($0, 3)
    split(line, parts, /  +/)
    spec = parts[1]; text = substr(line, length(spec) + 1); sub(/^ +/, "", text)
    n = split(spec, word, " ")
    flag = word[1]; gsub(/-/, "\\-", flag)
    printf ".TP\n.B %s", flag
    if (n > 1) printf " \\fI%s\\fR", word[2]
    printf "\n%s%s.\n", toupper(substr(text, 1, 1)), substr(text, 2)
  }')
[ -n "$options" ] || { echo "man-page: no options in the output of $program --help" >&2; exit 1; }
# Through the environment: awk -v would take the backslashes of the markup as escapes.
OPTIONS_TEXT=$options awk '$0 == "@OPTIONS@" { print ENVIRON["OPTIONS_TEXT"]; next } { print }' \
  "$template" >"$out.tmp"
mv "$out.tmp" "$out"
