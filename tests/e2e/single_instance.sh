#!/usr/bin/env bash
# One copy of the game a ranking, whatever the environment: a second copy
# started on the same folder with another runtime and temporary folder shows
# only the already-running box and ends; the first copy goes on untouched and
# still answers. A copy whose ranking folder takes no lock file runs as
# before, on the player's own lock.
source "$(dirname "$0")/lib.sh"
load_places

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" first
first=$GAME_PID

prompt=($(on_play $(prompt_face)))
wait_pixels first-running 30 FF0000 "${prompt[@]}" || fail "the first copy's prompt did not appear"
[ -f "$E2E_WORK/game/tomiro.lock" ] || fail "the first copy holds no lock beside its ranking"

# No runtime folder, another temporary folder: the lock the first copy
# would have had before lies elsewhere, the one beside the ranking is held.
mkdir -p "$E2E_WORK/tmp2"
GAME_ENV=(XDG_RUNTIME_DIR= TMPDIR="$E2E_WORK/tmp2")
start_game "$E2E_WORK/game" second
second=$GAME_PID
GAME_ENV=()
wait_window "警告！" 30 >/dev/null || fail "the second copy showed no box titled 警告！"
shot already-running-box >/dev/null
[ "$(xdotool search --onlyvisible --name '^バス・フィッシング$' | wc -l)" = 1 ] ||
  fail "the second copy opened a main window of its own"

press_until_gone "$second" Return 20 || fail "the second copy still runs after the box's OK"
[ "$E2E_STATUS" != 0 ] || fail "the refused second copy ended with status 0"

running "$first" || fail "the first copy ended too"
wait_pixels first-still-running 10 FF0000 "${prompt[@]}" || fail "the first copy's window is gone"

# The first copy still takes input: Esc, then the farewell box's OK.
focus_window "バス・フィッシング" || fail "cannot give the first copy the keyboard"
xdotool key Escape
box=($(farewell_face))
wait_pixels first-farewell 20 FF0000 "${box[@]}" || fail "the first copy no longer answers Esc"
xdotool mousemove $(farewell_ok) click 1
wait_exit "$first" 20 || fail "the first copy still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "the first copy's exit status was $E2E_STATUS"

# A read-only game folder whose player's data folder cannot be made: no lock
# file can lie beside the ranking. The copy runs as it always did (the
# ranking's own box says why nothing is saved), on the player's own lock,
# which still refuses a second copy of that player.
install_copy "$E2E_WORK/readonly"
chmod 555 "$E2E_WORK/readonly"
: >"$E2E_WORK/not-a-folder"
GAME_ENV=(XDG_DATA_HOME="$E2E_WORK/not-a-folder/share")
start_game "$E2E_WORK/readonly" readonly
third=$GAME_PID
wait_window "BASS fishing in 富見湖" 30 >/dev/null || fail "the read-only copy showed no box about its ranking"
shot readonly-ranking-box >/dev/null
press_until_gone_box() {
  local deadline=$((SECONDS + 20))
  while window_shown "BASS fishing in 富見湖" && [ $SECONDS -lt $deadline ]; do
    focus_window "BASS fishing in 富見湖"
    xdotool key Return 2>/dev/null
    sleep 0.5
  done
  ! window_shown "BASS fishing in 富見湖"
}
press_until_gone_box || fail "the read-only copy's box did not go"
wait_pixels readonly-running 30 FF0000 "${prompt[@]}" || fail "the read-only copy's prompt did not appear"
[ ! -e "$E2E_WORK/readonly/tomiro.lock" ] || fail "a lock file was made in the read-only folder"

start_game "$E2E_WORK/readonly" readonly-second
fourth=$GAME_PID
GAME_ENV=()
wait_window "警告！" 30 >/dev/null || fail "a second copy on the player's own lock was not refused"
press_until_gone "$fourth" Return 20 || fail "the refused copy still runs after the box's OK"
running "$third" || fail "the read-only copy ended with the refused one"
kill "$third"
wait_exit "$third" 20 || fail "the read-only copy did not end"
log "ok"
