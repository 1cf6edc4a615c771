#!/usr/bin/env bash
# Flips single bits of a journal, spread evenly over its bytes, replays each
# copy with the given program and counts how the replays ended. A journal
# whose bytes changed must never replay with status 0 as if it were whole.
#   bash tools/flip_journal.sh build/tomiro JOURNAL [FLIPS]    # 700 by default
set -euo pipefail
program="$1"
journal="$2"
flips="${3:-700}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bits=$(( $(stat -c %s "$journal") * 8 ))
whole=0 damaged=0 departed=0 cut=0 other=0 refused=0
for ((i = 0; i < flips; ++i)); do
  bit=$(( i * bits / flips ))
  python3 - "$journal" "$work/flipped" "$bit" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
bit = int(sys.argv[3])
data[bit // 8] ^= 1 << (bit % 8)
open(sys.argv[2], 'wb').write(data)
EOF
  status=0
  QT_QPA_PLATFORM=offscreen "$program" --replay "$work/flipped" >/dev/null 2>"$work/err" || status=$?
  case "$status" in
    0) whole=$((whole + 1)); echo "bit $bit: status 0" ;;
    2) refused=$((refused + 1)) ;;
    1)
      if grep -q "damaged at record" "$work/err"; then damaged=$((damaged + 1))
      elif grep -q "departure at record" "$work/err"; then departed=$((departed + 1))
      elif grep -q "cut short" "$work/err"; then cut=$((cut + 1))
      else other=$((other + 1)); fi ;;
    *) other=$((other + 1)); echo "bit $bit: status $status" ;;
  esac
done
echo "$flips flips of $journal: status 0 $whole; status 1: damaged $damaged, departure $departed, cut short $cut, other $other; status 2 $refused"
