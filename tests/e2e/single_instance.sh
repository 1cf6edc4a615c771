#!/usr/bin/env bash
# A second copy started while the game runs shows only the already-running
# box and ends; the first copy goes on untouched and still answers.
source "$(dirname "$0")/lib.sh"
load_places

start_x 1024x768x24
install_copy "$E2E_WORK/first"
install_copy "$E2E_WORK/second"
start_game "$E2E_WORK/first" first
first=$GAME_PID

prompt=($(on_play $(prompt_face)))
wait_pixels first-running 30 FF0000 "${prompt[@]}" || fail "the first copy's prompt did not appear"

start_game "$E2E_WORK/second" second
second=$GAME_PID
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
log "ok"
