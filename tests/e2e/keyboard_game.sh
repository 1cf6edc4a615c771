#!/usr/bin/env bash
# A whole game on the real program with the keyboard alone, the pointer
# parked in the screen's corner from the start to the end: the new game with
# Enter, searches with 4, casts with Z and X timed by the swing frames on the
# screen (the probe presses the keys as a player reacts), an aimed cast that
# must land on its launch-table row, a strike and a fight, the catch window's
# OK with Enter, the other casts spent, a name typed and registered with
# Enter, the record window closed with Esc, the game left with Esc then
# Enter. The game takes the keyboard by itself: nothing gives a window the
# focus. The ranking file must hold the name, and the run's journal replay
# to the same casts and total.
#
#   bash keyboard_game.sh <tomiro> <artefact folder> <tomiro_xprobe>
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}
INPUT=keys
source "$(dirname "$0")/whole_game_lib.sh"

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID
pointer_parked() { [ "$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr '\n' ' ')" = "X=0 Y=0 " ]; }

$PROBE wait 30000 FF0000 "${PROMPT_FACE[@]}" "${PROMPT_UNDER_SPLASH[@]}" >/dev/null ||
  fail "the prompt did not appear"
# Parked once the game holds the X server (which puts the pointer back in
# the middle whenever its last client has gone).
xdotool mousemove 0 0
sleep 0.5
remember_prompt newgame
xdotool key Return
until_true 10 eval 'prompt_shown && ! prompt_is newgame' || fail "Enter did not start a new game"
sleep 0.3
remember_prompt casting
shot new-game >/dev/null

# A search shows the zones, smallest bass first (they fight least and keep
# the lure); true when a launch-table row held to the water reaches one. A
# place out of reach is left for the next one (3).
aim_search() {
  search || return 1
  mapfile -t ZONES < <(printf '%s\n' "${ZONES[@]}" | sort -k5,5n)
  held_row_aim && return 0
  change_place
  search || return 1
  mapfile -t ZONES < <(printf '%s\n' "${ZONES[@]}" | sort -k5,5n)
  held_row_aim
}
held_row_aim() {
  local row drop
  read -r row drop _ < <(choose_aim) && [ "$drop" = 0 ] && return 0
  ZONES=()
  return 1
}

ROWS_CHECKED=0
guard=0
game_runs() {
  running "$game" && return 0
  wait "$game" 2>/dev/null
  fail "the game ended by itself, status $?: $(tail -n 3 "$E2E_WORK/game.log" | tr '\n' ' ')"
}

while game_runs && to_ready; do
  guard=$((guard + 1))
  [ $guard -le $((2 * CASTS_PER_GAME)) ] || fail "more than $((2 * CASTS_PER_GAME)) casts without a game over"
  n=$((CASTS + 1))
  ZONES=()
  if [ $LANDED = 0 ] && search_comes_before "$n"; then aim_search || ZONES=(); fi
  start_casting
  if [ ${#ZONES[@]} -gt 0 ]; then
    aimed_cast
    # A press seen within its frame and held lands on its row, or throw fails.
    [ "$IN_FRAME" = yes ] && [ "$OUTCOME" = landed ] && ROWS_CHECKED=$((ROWS_CHECKED + 1))
  else
    game_runs
    burn_cast
  fi
  log "after cast $n: $CASTS casts, $STRIKES strikes, $LANDED landed, $LOST lost"
  record_shown && break
done

until_true 120 record_shown || fail "no record window at the end of the game"
sleep 0.8
shot game-over >/dev/null
[ $ROWS_CHECKED -gt 0 ] || fail "no aimed cast was seen to land on its launch-table row"
[ $STRIKES -gt 0 ] || fail "no strike in the whole game"
[ $LANDED -gt 0 ] || fail "no bass landed in the whole game: no total to register"
# The record window takes the keyboard by itself, its name box the focus.
xdotool type --delay 150 golden
sleep 0.5
shot name-typed >/dev/null
xdotool key Return
sleep 1
shot name-registered >/dev/null
xdotool key Escape
until_true 10 window_gone "釣果" || fail "Esc did not close the record window: the name was not registered"
until_true 20 eval 'prompt_shown && prompt_is newgame' || fail "no 新規ゲーム？ after the game over"

# Looked at while the game still holds the X server, which puts the pointer
# back in the middle once its last client has gone.
pointer_parked || fail "the pointer left its corner: $(xdotool getmouselocation)"
xdotool key Escape
wait_pixels farewell 20 FF0000 "${FAREWELL_FACE[@]}" || fail "Esc did not bring the farewell box"
xdotool key Return
wait_exit "$game" 20 || fail "Enter did not close the farewell box"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, expected 0"

dat="$E2E_WORK/game/tomiro.dat"
[ -f "$dat" ] || fail "no tomiro.dat beside the program"
cp "$dat" "$E2E_ARTEFACTS/tomiro.dat"
first=$(head -n 1 "$dat" | tr -d '\r')
[[ $first =~ ^([1-9][0-9]*),\"GOLDE\"$ ]] || fail "place 1 of the ranking is \"$first\", not the registered name"
total=${BASH_REMATCH[1]}

# The run's journal, keys and all, replays to the same casts and total.
mapfile -t journals < <(find "$E2E_WORK/game/journal" -name '*.journal' 2>/dev/null)
[ ${#journals[@]} = 1 ] || fail "${#journals[@]} journals beside the ranking file after one run"
replay_matches "${journals[0]}" "$total"
log "ok: $CASTS casts, $STRIKES strikes, $LANDED landed, $LOST lost, $ROWS_CHECKED aimed casts on their rows; ranking: $first"
