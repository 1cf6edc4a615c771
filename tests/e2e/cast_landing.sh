#!/usr/bin/env bash
# Real casts timed as a player times them: the probe clicks the left button,
# watches the angler on the screen and presses the right button 30 ms after a
# swing frame appears, as a player reacts (it first learns the swing's
# pictures, so that it knows each frame by sight). A press on the 12 o'clock
# pose (frame 11) must throw the longest cast, which lands where launch row 12
# puts it; a press on frame 16 must land at row 17; a press on frame 17 must
# fail as a late press, "クラッシュ！（押遅）" in yellow on the red prompt. The
# caption is told apart from its neighbours by casts that fail on purpose: an
# early press ("クラッシュ！（押早）") and an early release ("クラッシュ！（離早）").
# The rod lifted at the end of a reel-in must be seen through the wait after
# it. A cast is cast again only when the probe says that its press could not
# be delivered while its frame was on the screen (a busy machine); any other
# row or outcome fails the test.
#
#   bash cast_landing.sh <tomiro> <artefact folder> <tomiro_xprobe>
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}

# The playfield on the screen: its corner and screen pixels per playfield pixel.
SCALE=1
FIELD=($ORG_X $ORG_Y $SCALE)
at() { echo $((ORG_X + $1 * SCALE)) $((ORG_Y + $2 * SCALE)); }  # playfield → screen
REACT=30  # ms from seeing a frame to pressing, as a player reacts
ATTEMPTS=4

# Scene x of the lure when each launch-table row is held to the water.
declare -A ROW_X=([9]=155.6 [10]=340.7 [11]=575.6 [12]=730.2 [13]=642.7 [14]=499.7
                  [15]=341.1 [16]=230.4 [17]=150.9)

load_places
read -r x y w h <<<"${PLACE[Form1.chkCOMENT]}"
PROMPT=($(at "$x" "$y") $((w * SCALE)) $((h * SCALE)))
face=($(prompt_face))
PROMPT_FACE=()
for ((i = 0; i < ${#face[@]}; i += 2)); do PROMPT_FACE+=($(at "${face[i]}" "${face[i + 1]}")); done
PROMPT_CLICK=($(at ${CENTRE[Form1.chkCOMENT]}))
# Where the pointer rests and clicks during a cast (playfield pixels): over
# the playfield, left of every landing place and clear of the prompt.
REST=(100 450)

prompt_shown() { [ "$($PROBE pixel "${PROMPT_FACE[@]}" | sort -u)" = FF0000 ]; }

# Clicks the prompt until the game is casting: "新規ゲーム？" or a failure
# caption → "キャスティング" → hidden. The hidden prompt must stay hidden for
# a second, since a click hides it for a moment before the next caption.
until_casting() {
  local deadline=$((SECONDS + 60)) quiet=0
  while [ $SECONDS -lt $deadline ]; do
    if prompt_shown; then
      quiet=0
      xdotool mousemove "${PROMPT_CLICK[@]}" click 1 mousemove $(at "${REST[@]}")
      sleep 1.5
    else
      quiet=$((quiet + 1))
      [ $quiet -ge 3 ] && return 0
      sleep 0.5
    fi
  done
  return 1
}

# cast LABEL FRAME RELEASE: a swing with the right button pressed REACT ms
# after frame FRAME appears and let go by RELEASE (see the probe). Sets
# IN_FRAME, OUTCOME, LURE_X and PROBE_OUT.
cast() {
  local label=$1
  until_casting || fail "$label: the game did not get ready to cast"
  PROBE_OUT=$($PROBE swing "${FIELD[@]}" "${REST[@]}" "$2" $REACT "$3" "$E2E_WORK/poses")
  printf '%s\n' "$PROBE_OUT" >"$E2E_ARTEFACTS/$label.probe.txt"
  IN_FRAME=$(sed -n 's/^press_in_frame=//p' <<<"$PROBE_OUT")
  OUTCOME=$(sed -n 's/^outcome=\([a-z]*\).*/\1/p' <<<"$PROBE_OUT")
  LURE_X=$(sed -n 's/^lure=\([0-9]*\) .*/\1/p' <<<"$PROBE_OUT")
  log "$label: press on frame $2 at $(sed -n 's/^press_ms=\([0-9.]*\).*/\1/p' <<<"$PROBE_OUT") ms" \
    "(frame $2 shown at $(awk -v k="$2" '/^frames=/ { print $(k + 1) }' <<<"$PROBE_OUT") ms," \
    "in its frame: ${IN_FRAME:-?}), $OUTCOME${LURE_X:+ at x = $LURE_X}"
  shot "$label" >/dev/null
}

# Back to the ready prompt after a landed lure: the right button held reels
# it in (no bass lies in the top 24 rows of water, so nothing is struck).
reel_in() {
  xdotool mousedown 3
  local deadline=$((SECONDS + 30))
  until prompt_shown; do
    [ $SECONDS -lt $deadline ] || { xdotool mouseup 3; fail "the reeled-in lure never came back"; }
    sleep 0.1
  done
  xdotool mouseup 3
}

# timed_cast LABEL FRAME RELEASE: cast until the press was delivered within
# its frame; the others are logged and thrown again.
timed_cast() {
  local attempt
  for attempt in $(seq 1 $ATTEMPTS); do
    cast "$1-attempt$attempt" "$2" "$3"
    [ "$IN_FRAME" = yes ] && return 0
    log "$1: the press could not be delivered while frame $2 was on the screen" \
      "($(grep -E '^(press_margin_ms|reading_gap_ms)=' <<<"$PROBE_OUT" | tr '\n' ' ')); casting again"
    [ "$OUTCOME" = landed ] && reel_in
    [ "$OUTCOME" = timeout ] && fail "$1: the cast neither ended nor failed"
  done
  local shown
  shown=$(awk -v k="$2" '/^frames=/ { a = $(k + 1); b = $(k + 2)
    print (a == "-" ? "never" : b == "-" ? "until ?" : sprintf("for %.1f ms", b - a)) }' <<<"$PROBE_OUT")
  fail "$1: no press was delivered within frame $2 in $ATTEMPTS casts; in the last one the frame was on the screen $shown"
}

# The launch-table row whose landing lies nearest to x, within 3 pixels.
row_at() {
  local x=$1 row best="" bestd=4
  for row in "${!ROW_X[@]}"; do
    read -r d < <(awk -v a="$x" -v b="${ROW_X[$row]}" 'BEGIN { d = a - b; if (d < 0) d = -d; print d }')
    awk -v d="$d" -v e="$bestd" 'BEGIN { exit !(d < e) }' && best=$row bestd=$d
  done
  [ -n "$best" ] && echo "$best"
}

# expect_row LABEL ROW: the last cast landed where ROW puts it.
expect_row() {
  [ "$OUTCOME" = landed ] || fail "$1: the cast ended $OUTCOME, not with a landed lure at row $2"
  local row
  row=$(row_at "$LURE_X") || fail "$1: the lure landed at x = $LURE_X, where no launch-table row puts it"
  [ "$row" = "$2" ] || fail "$1: the lure landed at x = $LURE_X (row $row), not at row $2 (x ≈ ${ROW_X[$2]})"
  log "$1: landed at x = $LURE_X, row $2"
}

# prompt_box FILE: the box of what differs between FILE and the prompt on the
# screen, "W H X Y", or "none".
prompt_box() { $PROBE diff "$1" "${PROMPT[@]}"; }

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID
$PROBE wait 30000 FF0000 "${PROMPT_FACE[@]}" >/dev/null || fail "the prompt button did not appear"
xdotool mousemove $(at "${REST[@]}")
shot main-window >/dev/null

# The probe learns the swing's pictures from swings without a throw, which
# use no cast; it then knows each frame by its picture.
until_casting || fail "the game did not get ready to cast"
$PROBE learnswing "$E2E_WORK/poses" "${FIELD[@]}" "${REST[@]}" >"$E2E_ARTEFACTS/learnswing.txt" ||
  fail "the probe could not learn the swing's frames: $(cat "$E2E_ARTEFACTS/learnswing.txt")"
log "swing frames learnt: $(tail -n 1 "$E2E_ARTEFACTS/learnswing.txt")"

# The neighbouring captions, from casts that fail on purpose.
cast early-press 3 land
[ "$OUTCOME" = failed ] || fail "a press on frame 3 ended $OUTCOME, not as an early press"
$PROBE grab "$E2E_WORK/early-press.img" "${PROMPT[@]}"
timed_cast early-release 11 f14
[ "$OUTCOME" = failed ] || fail "a release on frame 14 after a press on frame 11 ended $OUTCOME, not as an early release"
press_glyph=$(prompt_box "$E2E_WORK/early-press.img")
[ "$press_glyph" != none ] || fail "the early release shows the early press's caption"
log "押早 and 離早 differ in the box $press_glyph of the prompt"

timed_cast late-press 17 land
[ "$OUTCOME" = failed ] || fail "a press on frame 17 ended $OUTCOME, not as a late press"
prompt_shown || fail "no red prompt after the late press"
yellow=$($PROBE count FFFF00 "${PROMPT[@]}")
[ "$yellow" -ge 50 ] || fail "the late press's caption is not written in yellow ($yellow yellow pixels)"
# "クラッシュ！（押遅）": the early press's caption but for its last glyph, which
# lies right of the glyph where the early press and the early release differ.
late=$(prompt_box "$E2E_WORK/early-press.img")
[ "$late" != none ] || fail "the late press shows the early press's caption"
read -r _ _ px _ <<<"$press_glyph"
read -r pw _ _ _ <<<"$press_glyph"
read -r lw _ lx _ <<<"$late"
[ "$lx" -ge $((px + pw)) ] || fail "the late press's caption differs from the early press's at $late, not only right of $press_glyph"
[ "$lw" -le $((40 * SCALE)) ] || fail "the late press's caption differs from the early press's over $lw pixels, more than one glyph"
log "late press: the caption differs from the early press's only in its last glyph ($late)"

timed_cast row-17 16 land
expect_row row-17 17
# The reel-in from there ends at the bank with its first tick: the angler
# lifts the rod (frame 5's picture, without the line now) and the game waits
# 100 ms before it gets ready; the lifted rod must be seen through that wait.
$PROBE posewatch 2000 "${FIELD[@]}" "$E2E_WORK/poses" >"$E2E_ARTEFACTS/reel-end.txt" &
watcher=$!
E2E_PIDS+=("$watcher")
sleep 0.1
reel_in
wait "$watcher"
lifted=$(awk '!t && $2 == 5 && $3 > 0 { reel = 1; next }
              reel && !t && $2 == 5 && $3 == 0 { t = $1; next }
              t { printf "%.1f", $1 - t; exit }' "$E2E_ARTEFACTS/reel-end.txt")
[ -n "$lifted" ] || fail "the lifted rod at the end of the reel-in never showed: $(tr '\n' ';' <"$E2E_ARTEFACTS/reel-end.txt")"
awk -v d="$lifted" 'BEGIN { exit !(d >= 50) }' ||
  fail "the lifted rod at the end of the reel-in showed for $lifted ms, not through the 100 ms wait"
log "reel-in: the lifted rod showed for $lifted ms"

timed_cast row-12 11 land
expect_row row-12 12

running "$game" || fail "the game ended by itself"
focus_window "バス・フィッシング" || fail "cannot give the game the keyboard"
xdotool key Escape
wait_pixels farewell 20 FF0000 $(farewell_face) || fail "Esc did not bring the farewell box"
xdotool mousemove $(farewell_ok) click 1
wait_exit "$game" 20 || fail "the game still runs after the farewell box's OK"
log "ok"
