#!/usr/bin/env bash
# tomiro --replay FILE --watch on a real X server: the journal's game plays
# in the game's window at its recorded pace and the program ends with it
# (status 0); a click of the viewer's on the prompt changes nothing; Esc
# stops the replay at once; nothing is written beside the program.
#   bash watch.sh <tomiro> <artefact folder> <tomiro_xprobe>
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}
root=$(cd "$(dirname "$0")/../.." && pwd)
corpus="$root/tests/fuzz/journal-corpus"

start_x 1024x768x24
install_copy "$E2E_WORK/game"
prompt=($((ORG_X + 300)) $((ORG_Y + 190)) 297 33)
face=($((ORG_X + 305)) $((ORG_Y + 195)) $((ORG_X + 588)) $((ORG_Y + 217)))

# watch JOURNAL NAME: the replay in the background, its process id in GAME_PID.
watch() {
  (
    cd "$E2E_WORK/game" || exit 1
    exec env QT_QPA_PLATFORM=xcb TMPDIR="$E2E_WORK/tmp" ./tomiro --replay "$1" --watch \
      >"$E2E_WORK/$2.log" 2>&1
  ) &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# A start, three seconds at the prompt, the exit through the farewell box.
mkdir -p "$E2E_WORK/tmp"
watch "$corpus/start_and_exit.journal" start-and-exit
game=$GAME_PID
started=$SECONDS
"$PROBE" wait 20000 FF0000 "${face[@]}" >/dev/null || fail "the watched game shows no prompt"
"$PROBE" grab "$E2E_WORK/prompt.img" "${prompt[@]}"
shot prompt >/dev/null
xdotool mousemove $((ORG_X + 448)) $((ORG_Y + 206)) click 1
sleep 1
# Unless the recorded farewell box already covers it, the prompt still asks
# for a new game.
farewell=($((ORG_X + 310)) $((ORG_Y + 250)) $((ORG_X + 580)) $((ORG_Y + 254)))
if [ "$("$PROBE" pixel "${farewell[@]}" | sort -u)" != FF0000 ]; then
  [ "$("$PROBE" diff "$E2E_WORK/prompt.img" "${prompt[@]}")" = none ] || fail "the viewer's click reached the game"
else
  log "the recorded farewell came first (a busy machine): the click's check skipped"
fi
wait_exit "$game" 30 || fail "the watched run does not end with its journal"
[ "$E2E_STATUS" = 0 ] || fail "the watch ended with status $E2E_STATUS: $(cat "$E2E_WORK/start-and-exit.log")"
took=$((SECONDS - started))
[ $took -ge 4 ] || fail "the watch took $took s: not the recorded pace"
log "start and exit watched in $took s"

# A whole game, stopped by Esc once it shows: Esc of the main window (the
# journal's dialogs take no key of the viewer's, as they take no click).
watch "$corpus/whole_game_short.journal" whole-game
game=$GAME_PID
"$PROBE" wait 20000 FF0000 "${face[@]}" >/dev/null || fail "the watched game shows no prompt"
sleep 2
shot before-esc >/dev/null
stopped=no
for _ in 1 2 3 4 5; do
  focus_window "バス・フィッシング" || continue
  xdotool key Escape
  wait_exit "$game" 2 && { stopped=yes; break; }
done
[ $stopped = yes ] || fail "Esc did not stop the watch"
[ "$E2E_STATUS" = 0 ] || fail "the watch stopped with status $E2E_STATUS"
grep -q "stopped by the viewer" "$E2E_WORK/whole-game.log" || fail "the watch does not say it was stopped"
[ "$(ls -A "$E2E_WORK/game")" = tomiro ] || fail "the watch wrote beside the program: $(ls -A "$E2E_WORK/game")"
log "ok"
