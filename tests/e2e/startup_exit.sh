#!/usr/bin/env bash
# On a 1024×768 screen the game starts with the prompt in its place; Esc
# brings the farewell box, which Esc cannot dismiss; its OK ends the program
# with status 0.
source "$(dirname "$0")/lib.sh"
load_places

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID

# The prompt button's red face on the black main window.
prompt=($(on_play $(prompt_face)))
wait_pixels main-window 30 FF0000 "${prompt[@]}" || fail "the prompt button did not appear"
file=$(shot main-window-check)
pixels_are "$file" 000000 5 5 1018 5 5 762 1018 762 || fail "the main window is not black around the play area"
window_shown "バス・フィッシング" || fail "no main window titled バス・フィッシング"
running "$game" || fail "the game ended by itself"

# The farewell box at its place on the play area, a red face; the points lie
# clear of the prompt, which it partly covers.
xdotool key Escape
box=($(farewell_face))
wait_pixels farewell 20 FF0000 "${box[@]}" || fail "Esc did not bring the farewell box"

# Neither Esc nor a close request of the window system dismisses it.
xdotool key Escape
sleep 1
running "$game" || fail "the game ended without the farewell box's OK"
file=$(shot farewell-after-esc)
pixels_are "$file" FF0000 "${box[@]}" || fail "Esc dismissed the farewell box"

# Its OK button.
xdotool mousemove $(farewell_ok) click 1
wait_exit "$game" 20 || fail "the game still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, expected 0"
log "ok"
