#!/usr/bin/env bash
# A run that dies of a signal leaves its journal closed, with the signal as
# its end, and says where it is on standard error; the journal replays to
# that point (status 0, the signal named). A fault (SIGSEGV) in a new game
# and SIGQUIT at the prompt, both sent from outside. (SIGTERM, SIGINT and
# SIGHUP end the program as an ordinary exit: signals.sh.)
source "$(dirname "$0")/lib.sh"

start_x 1024x768x24
install_copy "$E2E_WORK/game"
prompt=($((ORG_X + 300 + 5)) $((ORG_Y + 190 + 5)) $((ORG_X + 300 + 290)) $((ORG_Y + 190 + 27)))

GAME_SIGNALS=(--default-signal=QUIT)
for signal in SEGV QUIT; do
  start_game "$E2E_WORK/game" "game-$signal"
  game=$GAME_PID
  wait_pixels "prompt-$signal" 30 FF0000 "${prompt[@]}" || fail "the prompt did not appear"
  if [ $signal = SEGV ]; then
    # Something to replay: the new game's prompt clicked.
    xdotool mousemove $((ORG_X + 448)) $((ORG_Y + 206)) click 1
    sleep 1
  fi
  kill -s $signal "$game"
  wait_exit "$game" 20 || fail "the game outlived SIG$signal"
  number=$(kill -l $signal)
  [ "$E2E_STATUS" = $((128 + number)) ] || fail "SIG$signal: exit status $E2E_STATUS, not $((128 + number))"
  said=$(sed -n 's/^tomiro: the journal of this run, to attach to a report: //p' "$E2E_WORK/game-$signal.log")
  [ -n "$said" ] || fail "SIG$signal: no journal named on standard error: $(cat "$E2E_WORK/game-$signal.log")"
  [ -f "$said" ] && [[ $said == "$E2E_WORK/game/journal/"* ]] || fail "SIG$signal: no journal at $said"
  cp "$said" "$E2E_ARTEFACTS/$signal.journal"
  env -u DISPLAY "$E2E_TOMIRO" --replay "$said" >"$E2E_WORK/replay-$signal.out" 2>"$E2E_WORK/replay-$signal.log"
  status=$?
  [ $status = 0 ] || fail "SIG$signal: the replay ended with $status: $(cat "$E2E_WORK/replay-$signal.log")"
  grep -q "ended by signal $number" "$E2E_WORK/replay-$signal.log" ||
    fail "SIG$signal: the replay does not name the signal: $(cat "$E2E_WORK/replay-$signal.log")"
  log "SIG$signal: status $E2E_STATUS, journal $(basename "$said") ($(wc -c <"$said") bytes) replays to the signal"
done
log "ok"
