#!/usr/bin/env bash
# On a 640×480 screen the game shows the screen-size box after its main
# window; after OK the program is gone, without a farewell box.
source "$(dirname "$0")/lib.sh"

start_x 640x480x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID

wait_window "警告！" 30 >/dev/null || fail "no box titled 警告！ appeared"
shot screen-size-box >/dev/null
window_shown "バス・フィッシング" || fail "the box came before the main window was shown"

press_until_gone "$game" Return 20 || fail "the game still runs after the box's OK"
[ "$E2E_STATUS" != 0 ] || fail "a refused start ended with status 0"
log "ok (exit status $E2E_STATUS)"
