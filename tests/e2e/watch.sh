#!/usr/bin/env bash
# tomiro --replay FILE --watch on a real X server: the journal's game plays
# in the game's window at its recorded pace and the program ends with it
# (status 0); a click of the viewer's on the prompt changes nothing; Esc
# stops the replay at once; nothing is written beside the program.
#   bash watch.sh <tomiro> <artefact folder> <tomiro_xprobe>
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}

start_x 1024x768x24
# The journals watched: runs of this very program, recorded here.
record_run start_and_exit 3
start_and_exit=$RUN_JOURNAL
record_run a_game 6 play
a_game=$RUN_JOURNAL
install_copy "$E2E_WORK/game"
load_places
read -r px py pw ph <<<"${PLACE[Form1.chkCOMENT]}"
prompt=($((ORG_X + px)) $((ORG_Y + py)) "$pw" "$ph")
face=($(on_play $(prompt_face)))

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
watch "$start_and_exit" start-and-exit
game=$GAME_PID
started=$SECONDS
"$PROBE" wait 20000 FF0000 "${face[@]}" >/dev/null || fail "the watched game shows no prompt"
"$PROBE" grab "$E2E_WORK/prompt.img" "${prompt[@]}"
shot prompt >/dev/null
read -r cx cy <<<"${CENTRE[Form1.chkCOMENT]}"
xdotool mousemove $((ORG_X + cx)) $((ORG_Y + cy)) click 1
sleep 1
# Unless the recorded farewell box already covers it, the prompt still asks
# for a new game.
if [ "$("$PROBE" pixel $(farewell_face) | sort -u)" != FF0000 ]; then
  [ "$("$PROBE" diff "$E2E_WORK/prompt.img" "${prompt[@]}")" = none ] || fail "the viewer's click reached the game"
else
  log "the recorded farewell came first (a busy machine): the click's check skipped"
fi
wait_exit "$game" 30 || fail "the watched run does not end with its journal"
[ "$E2E_STATUS" = 0 ] || fail "the watch ended with status $E2E_STATUS: $(cat "$E2E_WORK/start-and-exit.log")"
took=$((SECONDS - started))
[ $took -ge 4 ] || fail "the watch took $took s: not the recorded pace"
log "start and exit watched in $took s"

# A game, stopped by Esc once it shows: Esc of the main window (the
# journal's dialogs take no key of the viewer's, as they take no click).
watch "$a_game" whole-game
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
