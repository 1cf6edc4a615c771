#!/usr/bin/env bash
# On a Wayland desktop that also offers X11 (a headless weston with XWayland)
# the game, told nothing, runs as an X11 program: its main window covers the
# screen from (0, 0), the splash and the farewell box stand on the screen at
# their sizes, the box owned by the main window, and Esc, then
# the box's OK (Enter), ends the program with status 0.
#
# XWayland's root window is never read here (reading it crashed Xwayland
# 22.1.9); window places come from xwininfo.
source "$(dirname "$0")/lib.sh"
load_places
# No screenshots on failure: they would read XWayland's root window.
shot() { return 1; }

for tool in weston Xwayland xwininfo xprop; do
  command -v "$tool" >/dev/null || fail "missing tool: $tool"
done

# The compositor, with a runtime folder of its own (the game's lock lies
# there too) and a socket name no other test uses.
runtime="$E2E_WORK/runtime"
mkdir -p "$runtime"
chmod 700 "$runtime"
socket="tomiro-e2e-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --width=1024 --height=768 \
  --xwayland --socket="$socket" --idle-time=0 >"$E2E_WORK/weston.log" 2>&1 &
weston_pid=$!
E2E_PIDS+=("$weston_pid")

# weston picks a free X display for XWayland and says which.
display=""
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ] && running "$weston_pid"; do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_WORK/weston.log" | head -n 1)
  [ -n "$display" ] && [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
[ -n "$display" ] || fail "weston started no XWayland: $(tail -n 5 "$E2E_WORK/weston.log")"
export DISPLAY=$display
log "weston on $socket, XWayland on $DISPLAY"

install_copy "$E2E_WORK/game"
mkdir -p "$E2E_WORK/tmp"
(
  cd "$E2E_WORK/game" || exit 1
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
  exec env WAYLAND_DISPLAY="$socket" DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
    TMPDIR="$E2E_WORK/tmp" ./tomiro >"$E2E_WORK/game.log" 2>&1
) &
game=$!
E2E_PIDS+=("$game")
log "started the game (pid $game)"

# geometry WINDOW: "X Y W H" of a window, in screen pixels.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
# game_windows: the mapped windows of the game's process, bottom to top.
game_windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$game" 2>/dev/null); do
    printf '%d\n' "$w"
  done
}
# window_of W H: the first mapped window of the game with this size.
window_of() {
  local w
  for w in $(game_windows); do
    [ "$(geometry "$w" | cut -d' ' -f3-)" = "$1 $2" ] && { echo "$w"; return 0; }
  done
  return 1
}
# on_screen WINDOW: wholly inside the 1024×768 screen.
on_screen() {
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  [ -n "$h" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ]
}
record() { { echo "== $1"; xwininfo -id "$2"; xprop -id "$2" WM_CLASS WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE; } >>"$E2E_ARTEFACTS/windows.txt" 2>&1; }

# The splash, at its size, on the screen, for its second.
splash=""
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ] && [ -z "$splash" ] && running "$game"; do
  splash=$(window_of ${CLIENT[Form7]}) || splash=""
  [ -z "$splash" ] && sleep 0.05
done
[ -n "$splash" ] || fail "no splash of ${CLIENT[Form7]/ /×} appeared (is the game on XWayland at all?)"
record splash "$splash"
on_screen "$splash" || fail "the splash is off the screen: $(geometry "$splash")"
log "splash at $(geometry "$splash")"

# The main window: an X11 window of the game, titled as ever, covering the
# screen once the compositor has made it full screen; the splash is gone then.
main=""
placed=""
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ] && running "$game"; do
  main=$(xdotool search --all --onlyvisible --pid "$game" --name '^バス・フィッシング$' 2>/dev/null | head -n 1)
  [ -n "$main" ] && placed=$(geometry "$main")
  [ "$placed" = "0 0 1024 768" ] && ! xwininfo -id "$splash" 2>/dev/null | grep -q IsViewable && break
  sleep 0.1
done
[ -n "$main" ] || fail "no main window on XWayland"
record main "$main"
[ "$placed" = "0 0 1024 768" ] || fail "the main window stands at '$placed', not 0 0 1024 768"
xwininfo -id "$splash" 2>/dev/null | grep -q IsViewable && fail "the splash never closed"
grep -qi wayland "$E2E_WORK/game.log" && fail "the game said something of Wayland: $(grep -i wayland "$E2E_WORK/game.log")"

# Esc brings the farewell box, at its size, on the screen and owned by the main
# window, which keeps it above (XWayland's own stacking order says nothing of
# what the compositor shows).
# The compositor hands the keyboard to the main window when the splash goes,
# on a loaded machine sometimes after the first key: Esc again every 2 s, as
# a player would (a second Esc on the box leaves it, as checked below). An X
# client cannot take the keyboard itself here: the compositor keeps it.
sleep 0.5
box=""
presses=0
deadline=$((SECONDS + 20))
while [ $SECONDS -lt $deadline ] && [ -z "$box" ] && running "$game"; do
  [ $((presses % 20)) = 0 ] && xdotool key Escape
  presses=$((presses + 1))
  box=$(window_of ${CLIENT[Form5]}) || box=""
  [ -z "$box" ] && sleep 0.1
done
[ -n "$box" ] || fail "Esc brought no farewell box"
[ $presses -gt 20 ] && log "the farewell box came after more than one Esc"
record farewell "$box"
log "farewell box at $(geometry "$box")"
on_screen "$box" || fail "the farewell box is off the screen: $(geometry "$box")"
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" ||
  fail "the farewell box is not owned by the main window"

# Esc does not dismiss it; its OK does, and the program ends well.
xdotool key Escape
sleep 1
running "$game" || fail "the game ended without the farewell box's OK"
xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || fail "Esc dismissed the farewell box"
press_until_gone "$game" Return 20 || fail "the game still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, expected 0"
cp "$E2E_WORK/weston.log" "$E2E_ARTEFACTS/" 2>/dev/null
log "ok"
