#!/usr/bin/env bash
# journalstat on a journal from a stranger: what the file says of itself
# (its game's version) reaches the terminal escaped, never as it is.
#   bash journalstat.sh <journalstat>
set -euo pipefail
stat=${1:?path of journalstat}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A header alone: no records, a version that would turn the terminal red
# and move its cursor.
printf 'tomiro journal 4\ngame 1.0\033[31m\033[2J\n' >"$work/stranger.journal"
"$stat" "$work/stranger.journal" >"$work/out"
if grep -q $'\033' "$work/out"; then
  echo "FAIL: an escape of the journal's reached the terminal: $(od -c "$work/out" | head -3)"
  exit 1
fi
grep -qF 'game 1.0\x1B[31m\x1B[2J,' "$work/out" || { echo "FAIL: $(cat "$work/out")"; exit 1; }
echo ok
