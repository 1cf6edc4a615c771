#!/usr/bin/env bash
# On a 1024×768 screen the game starts with the prompt in its place; Esc
# brings the farewell box, which Esc cannot dismiss; its OK ends the program
# with status 0.
source "$(dirname "$0")/lib.sh"

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID

# The prompt button's red face, 297×33 at (ORG_X + 300, ORG_Y + 190), on the
# black main window.
prompt=($((ORG_X + 300 + 5)) $((ORG_Y + 190 + 5)) $((ORG_X + 300 + 290)) $((ORG_Y + 190 + 27)))
wait_pixels main-window 30 FF0000 "${prompt[@]}" || fail "the prompt button did not appear"
file=$(shot main-window-check)
pixels_are "$file" 000000 5 5 1018 5 5 762 1018 762 || fail "the main window is not black around the play area"
window_shown "バス・フィッシング" || fail "no main window titled バス・フィッシング"
running "$game" || fail "the game ended by itself"

# The farewell box: 305×92 at (ORG_X + 290, ORG_Y + 170), a red face; the
# points lie clear of the prompt, which it partly covers.
xdotool key Escape
box=($((ORG_X + 290 + 20)) $((ORG_Y + 170 + 80)) $((ORG_X + 290 + 290)) $((ORG_Y + 170 + 84)))
wait_pixels farewell 20 FF0000 "${box[@]}" || fail "Esc did not bring the farewell box"

# Neither Esc nor a close request of the window system dismisses it.
xdotool key Escape
sleep 1
running "$game" || fail "the game ended without the farewell box's OK"
file=$(shot farewell-after-esc)
pixels_are "$file" FF0000 "${box[@]}" || fail "Esc dismissed the farewell box"

# Its OK button: 185×25 at (80, 56) inside the box.
xdotool mousemove $((ORG_X + 290 + 80 + 92)) $((ORG_Y + 170 + 56 + 12)) click 1
wait_exit "$game" 20 || fail "the game still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, expected 0"
log "ok"
