#!/usr/bin/env bash
# Lists the procedures of the game's sources longer than the limit (default
# 60 lines, from the line of the name to the closing brace, as ctags counts
# them) and fails when there is one.
#   bash tools/function_lengths.sh [--max N] [folder ...]
set -euo pipefail
cd "$(dirname "$0")/.."
max=60
if [ "${1:-}" = --max ]; then max=$2; shift 2; fi
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src)
for f in "${folders[@]}"; do [ -e "$f" ] || { echo "no such folder: $f" >&2; exit 2; }; done
command -v ctags >/dev/null || { echo "ctags (universal-ctags) is missing" >&2; exit 2; }
long=$(ctags -R --languages=C++ --kinds-C++=f --fields=+ne -x \
         --_xformat='%{end} %{line} %N %F' "${folders[@]}" |
       awk -v max="$max" '{ n = $1 - $2 + 1; if (n > max) print n " lines: " $3 " (" $4 ":" $2 ")" }' |
       sort -rn)
if [ -n "$long" ]; then
  echo "Procedures over $max lines:"
  echo "$long"
  exit 1
fi
echo "No procedure over $max lines in ${folders[*]}."
