#!/usr/bin/env bash
# A whole game on the real program, played only with xdotool's mouse and
# keyboard and watched on the screen: a new game, the help pages, the record,
# a lure change, a change of place, searches whose markers show where to
# throw, casts with timed swings, retrieves and reel-ins, strikes on a
# magenta line, fights pulled on yellow and light-blue lines, the catch
# window, the game over with a name typed and registered, the farewell box;
# then the ranking file beside the copied program is checked byte for byte
# and a second start must read it without a message.
#
#   bash whole_game.sh <tomiro> <artefact folder> <tomiro_xprobe> [short|full]
#
# short (every test run): the aimed casts a player with the searches makes
# until a bass is landed, one retrieve and one reel-in; the other casts are
# spent at once with an early press. full (on demand, whole_game_full.sh):
# all twenty casts thrown and played out.
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}
MODE=${WHOLE_GAME_MODE:-${4:-short}}
source "$(dirname "$0")/whole_game_lib.sh"

case $MODE in short | full) ;; *) fail "unknown mode $MODE" ;; esac
log "mode $MODE"

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID

# The prompt where the splash covered it: the splash is gone.
$PROBE wait 30000 FF0000 "${PROMPT_FACE[@]}" "${PROMPT_UNDER_SPLASH[@]}" >/dev/null ||
  fail "the prompt did not appear"
xdotool mousemove "${REST[@]}"
sleep 0.5
remember_prompt newgame
shot start >/dev/null

click_prompt
until_true 10 eval 'prompt_shown && ! prompt_is newgame' || fail "no casting prompt after 新規ゲーム？"
sleep 0.3
remember_prompt casting
shot new-game >/dev/null

help_tour
record_look empty
change_lure 4
change_place

# Plays casts until the record window opens by itself at the end of the game.
full_rows=(12 14 10 11 13 15 16 12 11 14)
granted=0
guard=0
while to_ready; do
  guard=$((guard + 1))
  [ $guard -le $((2 * CASTS_PER_GAME)) ] || fail "more than $((2 * CASTS_PER_GAME)) casts without a game over"
  n=$((CASTS + 1))
  aim=0
  # Nothing landed with a few casts left: the hidden grant's searches.
  if [ $LANDED = 0 ] && [ $n -ge $((CASTS_PER_GAME - 6)) ] && [ $granted = 0 ]; then
    hidden_grant
    granted=1
  fi
  search_comes_before "$n" && aim=1
  [ $LANDED = 0 ] && [ $granted = 1 ] && aim=1
  [ $MODE = short ] && [ $LANDED -gt 0 ] && [ $n -gt 3 ] && aim=0
  if [ $aim = 1 ]; then
    if search && ! choose_aim >/dev/null && [ $LANDED = 0 ]; then
      # Nothing in reach here: another place, and another look.
      change_place
      search || true
    fi
  else
    ZONES=()
  fi
  start_casting
  if [ ${#ZONES[@]} -gt 0 ]; then
    aimed_cast
  elif [ $MODE = full ]; then
    row=${full_rows[$((n % ${#full_rows[@]}))]}
    if [ $((n % 3)) = 0 ]; then plain_cast "$row" 2 reel; else plain_cast "$row" 3 retrieve; fi
  elif [ $n = 2 ]; then
    plain_cast 14 3 retrieve
  elif [ $n = 3 ]; then
    plain_cast 10 2 reel
  else
    burn_cast
  fi
  log "after cast $n: $CASTS casts, $STRIKES strikes, $LANDED landed, $LOST lost"
  record_shown && break
done

# ---------------------------------------------------------------- game over
until_true 120 record_shown || fail "no record window at the end of the game"
sleep 0.8
shot game-over >/dev/null
[ $STRIKES -gt 0 ] || fail "no strike in the whole game"
[ $LANDED -gt 0 ] || fail "no bass landed in the whole game: no total to register"
focus_window "釣果" || fail "cannot give the record window the keyboard"
sleep 0.3
xdotool type --delay 150 golden
sleep 0.5
shot name-typed >/dev/null
xdotool key Return
sleep 1
shot name-registered >/dev/null
# The close button works only once the name is registered.
click_on "釣果" Form4.cmdCLOSE
until_true 10 window_gone "釣果" || fail "the record window cannot be closed: the name was not registered"
until_true 20 eval 'prompt_shown && prompt_is newgame' || fail "no 新規ゲーム？ after the game over"
shot after-game-over >/dev/null

focus_window "バス・フィッシング" || fail "cannot give the game the keyboard"
xdotool key Escape
wait_pixels farewell 20 FF0000 "${FAREWELL_FACE[@]}" || fail "Esc did not bring the farewell box"
click_at "${FAREWELL_OK[@]}"
wait_exit "$game" 20 || fail "the game still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, expected 0"

# ---------------------------------------------------------------- ranking file
dat="$E2E_WORK/game/tomiro.dat"
[ -f "$dat" ] || fail "no tomiro.dat beside the program"
cp "$dat" "$E2E_ARTEFACTS/tomiro.dat"
first=$(head -n 1 "$dat" | tr -d '\r')
[[ $first =~ ^([1-9][0-9]*),\"GOLDE\"$ ]] || fail "place 1 of the ranking is \"$first\", not the registered name"
total=${BASH_REMATCH[1]}
# The screen's digits are not read: the total must fit the bass landed.
[ "$total" -ge $((30 * LANDED)) ] && [ "$total" -le $((79 * LANDED)) ] ||
  fail "a total of $total for $LANDED bass"
printf '%s,"GOLDE"\r\n0,"- - -"\r\n0,"- - -"\r\n0,"- - -"\r\n0,"- - -"\r\n"%s"\r\n' \
  "$total" "$(date -u -r "$dat" '+%Y/%m/%d %H:%M:%S')" >"$E2E_WORK/expected.dat"
cmp "$E2E_WORK/expected.dat" "$dat" || fail "tomiro.dat differs from its format: $(od -c "$dat" | head -20)"
[ $((8#$(stat -c %a "$dat") & 8#222)) = 0 ] || fail "tomiro.dat is writable: mode $(stat -c %a "$dat")"
log "ranking file: ${total} (for $LANDED bass), GOLDE, stamped $(date -u -r "$dat" '+%Y/%m/%d %H:%M:%S')"

# ---------------------------------------------------------------- journal
mapfile -t journals < <(find "$E2E_WORK/game/journal" -name '*.journal' 2>/dev/null)
[ ${#journals[@]} = 1 ] || fail "${#journals[@]} journals beside the ranking file after one run"
replay_matches "${journals[0]}" "$total"

# ---------------------------------------------------------------- second start
cp "$dat" "$E2E_WORK/before.dat"
start_game "$E2E_WORK/game" second
second=$GAME_PID
wait_pixels second-start 30 FF0000 "${PROMPT_FACE[@]}" || fail "the second start shows no prompt"
sleep 3
for title in "警告！" "BASS fishing in 富見湖"; do
  window_shown "$title" && { shot second-start-box >/dev/null; fail "the second start showed a box titled $title"; }
done
window_shown "バス・フィッシング" || fail "the second start shows no main window"
shot second-start-quiet >/dev/null
cmp -s "$E2E_WORK/before.dat" "$dat" || fail "the second start changed tomiro.dat"
focus_window "バス・フィッシング" || fail "cannot give the second game the keyboard"
xdotool key Escape
wait_pixels second-farewell 20 FF0000 "${FAREWELL_FACE[@]}" || fail "the second game did not say farewell"
click_at "${FAREWELL_OK[@]}"
wait_exit "$second" 20 || fail "the second game still runs after its farewell"
mapfile -t journals < <(find "$E2E_WORK/game/journal" -name '*.journal' | sort)
[ ${#journals[@]} = 2 ] || fail "${#journals[@]} journals after two runs"
CASTS=0
replay_matches "${journals[1]}" 0
log "ok: $CASTS casts, $STRIKES strikes, $LANDED landed, $LOST lost"
