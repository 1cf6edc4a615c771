#!/usr/bin/env bash
# The system's requests to end on the real program. Started with SIGHUP
# ignored (as nohup starts it), a SIGHUP changes nothing: the game plays on
# to its end, its journal is never cut meanwhile and replays to the total
# the ranking file got. SIGTERM in a fight, SIGINT with the record window
# open and SIGHUP while the lure sinks each end the program as an ordinary
# exit: status 128 + the signal, and the journal closed with an end naming
# the signal, which replays (status 0) to the casts played until then.
#
#   bash signals.sh <tomiro> <artefact folder> <tomiro_xprobe>
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}
source "$(dirname "$0")/whole_game_lib.sh"

start_x 1024x768x24

# A fight ended by a signal when END_IN_FIGHT names one: a few pulls, then
# the signal, and the fight is left as it was.
eval "whole_$(declare -f fight)"
END_IN_FIGHT=""
fight() {
  [ -n "$END_IN_FIGHT" ] || { whole_fight; return; }
  STRIKES=$((STRIKES + 1))
  local pulls=0 deadline=$((SECONDS + 20))
  while [ $pulls -lt 3 ] && [ $SECONDS -lt $deadline ] && ! prompt_shown && ! catch_shown; do
    case $(line_colour) in yellow | cyan) field_click 1 && pulls=$((pulls + 1)) ;; esac
    sleep 0.08
  done
  shot "fight-$END_IN_FIGHT" >/dev/null
  prompt_shown || catch_shown && fail "the fight ended before SIG$END_IN_FIGHT could be sent"
  kill -s "$END_IN_FIGHT" "$GAME_PID"
  log "SIG$END_IN_FIGHT sent after $pulls pulls of the fight"
  FOUGHT=1
}

# new_run NAME [env signal options…]: a fresh copy of the program started
# and its game begun; its journal's folder in RUN_JOURNALS.
new_run() {
  local name=$1
  shift
  GAME_SIGNALS=("$@")
  install_copy "$E2E_WORK/$name"
  RUN_JOURNALS="$E2E_WORK/$name/journal"
  start_game "$E2E_WORK/$name" "$name"
  $PROBE wait 30000 FF0000 "${PROMPT_FACE[@]}" "${PROMPT_UNDER_SPLASH[@]}" >/dev/null ||
    fail "$name: the prompt did not appear"
  xdotool mousemove "${REST[@]}"
  sleep 0.5
  remember_prompt newgame
  click_prompt
  until_true 10 eval 'prompt_shown && ! prompt_is newgame' || fail "$name: no casting prompt after 新規ゲーム？"
  sleep 0.3
  remember_prompt casting
  CASTS=0 LANDED=0 STRIKES=0 LOST=0 FOUGHT=0
  CAST_END=()
}

the_journal() {
  local found
  mapfile -t found < <(find "$RUN_JOURNALS" -name '*.journal' 2>/dev/null)
  [ ${#found[@]} = 1 ] || fail "${#found[@]} journals in $RUN_JOURNALS"
  echo "${found[0]}"
}

# ended_by SIGNAL: the game ends within 20 s with status 128 + the signal, and
# its journal replays (status 0) to the signal and to the casts it finished.
ended_by() {
  local signal=$1 number journal
  number=$(kill -l "$signal")
  wait_exit "$GAME_PID" 20 || fail "the game outlived SIG$signal"
  [ "$E2E_STATUS" = $((128 + number)) ] || fail "SIG$signal: exit status $E2E_STATUS, not $((128 + number))"
  journal=$(the_journal)
  replay_matches "$journal" 0
  cp "$journal" "$E2E_ARTEFACTS/$signal.journal"
  grep -q "ended by signal $number" "$E2E_WORK/replay.err" ||
    fail "SIG$signal: the replay does not name the signal: $(cat "$E2E_WORK/replay.err")"
  log "SIG$signal: status $E2E_STATUS, $(basename "$journal") replays $CASTS casts to the signal"
}

# ---------------------------------------------------------------- SIGHUP ignored
# The short whole game of whole_game.sh, with a SIGHUP after its first cast.
new_run nohup --default-signal=INT,QUIT --ignore-signal=HUP
hup_sent=0
granted=0
guard=0
while to_ready; do
  guard=$((guard + 1))
  [ $guard -le 40 ] || fail "more than 40 casts without a game over"
  n=$((CASTS + 1))
  if [ $CASTS -ge 1 ] && [ $hup_sent = 0 ]; then
    journal=$(the_journal)
    before=$(stat -c %s "$journal")
    kill -s HUP "$GAME_PID"
    sleep 1
    running "$GAME_PID" || fail "a SIGHUP ignored at the start ended the game"
    after=$(stat -c %s "$journal")
    [ "$after" -ge "$before" ] || fail "the journal was cut from $before to $after bytes by a SIGHUP"
    log "SIGHUP sent after cast $CASTS: the game plays on, its journal $before → $after bytes"
    hup_sent=1
  fi
  if [ $LANDED = 0 ] && [ $n -ge 14 ] && [ $granted = 0 ]; then
    hidden_grant
    granted=1
  fi
  aim=0
  case $n in 1 | 7 | 12 | 17) aim=1 ;; esac
  [ $LANDED = 0 ] && [ $granted = 1 ] && aim=1
  [ $LANDED -gt 0 ] && [ $n -gt 3 ] && aim=0
  ZONES=()
  if [ $aim = 1 ] && search && ! choose_aim >/dev/null && [ $LANDED = 0 ]; then
    change_place
    search || true
  fi
  start_casting
  if [ ${#ZONES[@]} -gt 0 ]; then aimed_cast; else burn_cast; fi
  record_shown && break
done
[ $hup_sent = 1 ] || fail "the game ended before the SIGHUP"
until_true 120 record_shown || fail "no record window at the end of the game"
[ $LANDED -gt 0 ] || fail "no bass landed in the whole game: no total to register"
sleep 0.8
focus_window "釣果" || fail "cannot give the record window the keyboard"
xdotool type --delay 150 nohup
xdotool key Return
sleep 1
click_on "釣果" Form4.cmdCLOSE
until_true 10 window_gone "釣果" || fail "the name was not registered"
until_true 20 eval 'prompt_shown && prompt_is newgame' || fail "no 新規ゲーム？ after the game over"
focus_window "バス・フィッシング" || fail "cannot give the game the keyboard"
xdotool key Escape
wait_pixels farewell 20 FF0000 "${FAREWELL_FACE[@]}" || fail "Esc did not bring the farewell box"
click_at "${FAREWELL_OK[@]}"
wait_exit "$GAME_PID" 20 || fail "the game still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS after a SIGHUP ignored, expected 0"
first=$(head -n 1 "$E2E_WORK/nohup/tomiro.dat" | tr -d '\r')
[[ $first =~ ^([1-9][0-9]*),\"NOHUP\"$ ]] || fail "place 1 of the ranking is \"$first\""
total=${BASH_REMATCH[1]}
replay_matches "$(the_journal)" "$total"
log "SIGHUP ignored: $CASTS casts, $LANDED landed, total $total replayed"

# ---------------------------------------------------------------- SIGTERM in a fight
new_run term --default-signal=INT,QUIT,HUP,TERM
END_IN_FIGHT=TERM
granted=0
while [ $FOUGHT = 0 ]; do
  to_ready || fail "the game ended without a fight"
  n=$((CASTS + 1))
  if [ $n -ge 4 ] && [ $granted = 0 ]; then
    hidden_grant
    granted=1
  fi
  ZONES=()
  if search && ! choose_aim >/dev/null; then
    change_place
    search || true
  fi
  start_casting
  if [ ${#ZONES[@]} -gt 0 ]; then aimed_cast; else plain_cast 12 3 retrieve; fi
done
END_IN_FIGHT=""
CASTS=$((CASTS - 1))  # the cast of the fight has no line
ended_by TERM

# ---------------------------------------------------------------- SIGINT in the record window
new_run int --default-signal=INT,QUIT,HUP,TERM
start_casting
burn_cast
to_ready || fail "not ready after a cast"
click_bar cmdING
wait_window "釣果" 20 >/dev/null || fail "the record window did not open"
sleep 0.5
shot record-before-INT >/dev/null
kill -s INT "$GAME_PID"
ended_by INT

# ---------------------------------------------------------------- SIGHUP while the lure sinks
new_run hup --default-signal=INT,QUIT,HUP,TERM
start_casting
burn_cast
to_ready || fail "not ready after a cast"
start_casting
throw 12 || fail "the cast to be interrupted failed"
sleep 1
shot sinking-before-HUP >/dev/null
kill -s HUP "$GAME_PID"
CASTS=$((CASTS - 1))  # the sinking cast has no line
ended_by HUP

log "ok"
