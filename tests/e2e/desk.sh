#!/usr/bin/env bash
# The desktop's habits on the real program under a window manager (Openbox),
# with a settings folder of the test's own:
# - another program's window activated while the lure sinks pauses the cast:
#   the play area stands still (screenshots a second apart identical), the
#   lure is where it was when the game's window is back, P goes on;
# - F11 gives a framed window the size of the play area and back, and the
#   choice holds after a restart;
# - M turns the sound off (its mark under 終了), the choice holds after a
#   restart, and a game started with the sound off never connects to the
#   sound server (a private PulseAudio daemon).
#
#   bash desk.sh <tomiro> <artefact folder>
source "$(dirname "$0")/lib.sh"

for tool in xmessage xwininfo xprop pulseaudio pactl compare; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

start_x 1024x768x24
start_wm
load_places
install_copy "$E2E_WORK/game"
CONFIG="$E2E_WORK/config"
CONF="$CONFIG/tomiro/tomiro.conf"
mkdir -p "$CONFIG"
GAME_ENV=(XDG_CONFIG_HOME="$CONFIG")
TITLE="バス・フィッシング"

# A private sound server: the game plays into it, and its clients can be listed.
export PULSE_RUNTIME="$E2E_WORK/runtime"
mkdir -p "$PULSE_RUNTIME" && chmod 700 "$PULSE_RUNTIME"
XDG_RUNTIME_DIR="$PULSE_RUNTIME" pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
  --load="module-null-sink sink_name=nullsink" --load="module-native-protocol-unix" \
  >"$E2E_WORK/pulse.log" 2>&1 || fail "no private PulseAudio"
stop_pulse() { XDG_RUNTIME_DIR="$PULSE_RUNTIME" pulseaudio --kill 2>/dev/null; }
trap 'stop_pulse; cleanup' EXIT
sound_clients() { XDG_RUNTIME_DIR="$PULSE_RUNTIME" pactl list clients short 2>/dev/null | grep -vc pactl; }

game_window() { xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -n 1; }

# The game's window: "WIDTH HEIGHT X Y" of its inside, on the screen. (No
# window: nothing; xwininfo and xprop would wait for a click on one.)
window_box() {
  local id
  id=$(game_window)
  [ -n "$id" ] || { echo "0 0 0 0"; return; }
  xwininfo -id "$id" 2>/dev/null | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }'
}
framed_by_wm() {
  local id
  id=$(game_window)
  [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [1-9]'
}

start_and_wait() {  # LABEL: the game up, its prompt on the screen (full screen)
  start_game "$E2E_WORK/game" "$1"
  game=$GAME_PID
  wait_pixels "$1-prompt" 30 FF0000 $(on_play $(prompt_face)) || fail "$1: no prompt"
}

# The game's window gets the keyboard as a player gives it: a click on the
# bar's empty corner, where a click does nothing.
focus_game() {
  local w h x y
  read -r w h x y < <(window_box)
  [ "$w" = 800 ] || { x=$ORG_X; y=$ORG_Y; }
  xdotool mousemove $((x + 10)) $((y + 590)) click 1
  sleep 0.5
}

quit_game() {  # Esc, then the farewell box's Enter
  focus_game
  xdotool key Escape
  press_until_gone "$game" Return 20 || fail "the game did not end"
}

# The play area's part of a screenshot, kept as an artefact.
play_crop() {
  local file
  file=$(shot "$1") || fail "no screenshot"
  convert "$file" -crop "800x510+$ORG_X+$((ORG_Y + 4))" +repage "$E2E_ARTEFACTS/$1-play.png"
  echo "$E2E_ARTEFACTS/$1-play.png"
}
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# ---------------------------------------------------------------- pause
start_and_wait first
xdotool windowactivate --sync "$(game_window)"
xdotool key Return  # a new game
sleep 1
xdotool key Return  # casting
sleep 0.5
xdotool key z  # the swing
sleep 1.05
xdotool keydown x  # the line released in the forward swing, held to the water
sleep 3.5
xdotool keyup x
sleep 0.5
xmessage -title other -geometry +0+0 "another program" &
other_pid=$!
E2E_PIDS+=($other_pid)
other=$(wait_window other 10) || fail "the other window did not appear"
xdotool windowactivate --sync "$other" || fail "cannot activate the other window"
sleep 1
a=$(play_crop away-1)
sleep 1
b=$(play_crop away-2)
same_picture "$a" "$b" || fail "the play area moved behind another window"
xdotool windowactivate --sync "$(game_window)"
sleep 1
c=$(play_crop back)
same_picture "$b" "$c" || fail "the lure was not where it was when the game came back"
xdotool key p
sleep 1.5
d=$(play_crop resumed)
same_picture "$c" "$d" && fail "P did not go on with the cast"
log "paused behind another window, went on with P"
kill "$other_pid" 2>/dev/null

# ---------------------------------------------------------------- F11
xdotool key F11
sleep 2
read -r w h _ _ < <(window_box)
[ "$w $h" = "800 600" ] || fail "F11 gave a window of $w×$h, not the play area's 800×600"
framed_by_wm || fail "F11 gave no window frame"
shot framed >/dev/null
grep -q '^window=framed' "$CONF" || fail "the framed window was not kept: $(cat "$CONF" 2>/dev/null)"
quit_game

start_game "$E2E_WORK/game" framed
game=$GAME_PID
deadline=$((SECONDS + 30))
until [ "$(window_box | cut -d' ' -f1-2)" = "800 600" ] && framed_by_wm; do
  [ $SECONDS -lt $deadline ] || fail "the framed window did not come back after a restart"
  sleep 0.3
done
read -r _ _ x y < <(window_box)
ORG_X=$x ORG_Y=$y wait_pixels framed-prompt 30 FF0000 $(ORG_X=$x ORG_Y=$y on_play $(prompt_face)) ||
  fail "the prompt is not in its place in the framed window"
log "framed window kept after a restart"
focus_game
xdotool key F11
sleep 2
read -r w h _ _ < <(window_box)
[ "$w $h" = "1024 768" ] || fail "F11 did not go back to the whole screen ($w×$h)"
grep -q '^window=full' "$CONF" || fail "the whole screen was not kept"

# ---------------------------------------------------------------- M
focus_game
xdotool key m
sleep 1
m=$(shot muted)
mark=$(convert "$m" -crop "81x17+$((ORG_X + 704))+$((ORG_Y + 514 + 34))" +repage -format '%[fx:maxima.r]' info:)
[ "$mark" != 0 ] || fail "no mark under 終了 with the sound off"
grep -q '^sound=off' "$CONF" || fail "the sound off was not kept"
quit_game

start_and_wait muted
sleep 2
[ "$(sound_clients)" = 0 ] || fail "a game with the sound off connected to the sound server"
m=$(shot muted-restart)
mark=$(convert "$m" -crop "81x17+$((ORG_X + 704))+$((ORG_Y + 514 + 34))" +repage -format '%[fx:maxima.r]' info:)
[ "$mark" != 0 ] || fail "the sound off was not kept after a restart"
focus_game
xdotool key m
sleep 2
[ "$(sound_clients)" -ge 1 ] || fail "the sound on again did not reach the sound server"
grep -q '^sound=on' "$CONF" || fail "the sound on was not kept"
quit_game
log "sound off kept after a restart, no sound server meanwhile"
