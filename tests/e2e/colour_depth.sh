#!/usr/bin/env bash
# On a 256-colour screen the game shows its splash and main window, then the
# colour-depth box; after its OK the program is gone, without a farewell box.
source "$(dirname "$0")/lib.sh"

start_x 1024x768x8
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID

wait_window "警告！" 30 >/dev/null || fail "no box titled 警告！ appeared"
shot colour-depth-box >/dev/null
window_shown "バス・フィッシング" || fail "the box came before the main window was shown"

# The farewell box would wait for its own OK: a program that ends after the
# box's OK alone never showed it.
press_until_gone "$game" Return 20 || fail "the game still runs after the box's OK"
[ "$E2E_STATUS" != 0 ] || fail "a refused start ended with status 0"
log "ok (exit status $E2E_STATUS)"
