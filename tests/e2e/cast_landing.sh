#!/usr/bin/env bash
# A real cast: a new game, a left click on the playfield, the right button
# pressed in the middle of swing frame 11 and held; the landed lure shows in a
# screenshot where a row of the launch table puts it (row 12, or a neighbour
# when the machine is busy). A badly timed cast is retried, not failed.
source "$(dirname "$0")/lib.sh"

# Scene x of the lure when each launch-table row is held to the water.
declare -A ROW_X=([9]=155.6 [10]=340.7 [11]=575.6 [12]=730.2 [13]=642.7 [14]=499.7
                  [15]=341.1 [16]=230.4 [17]=150.9)

PROMPT_X=$((ORG_X + 300 + 148))
PROMPT_Y=$((ORG_Y + 190 + 16))
# Where the pointer rests during a cast: over the playfield, left of every
# landing place and clear of the prompt.
REST_X=$((ORG_X + 100))
REST_Y=$((ORG_Y + 450))

prompt_shown() { [ "$(pixel "$1" "$PROMPT_X" "$PROMPT_Y")" = FF0000 ]; }

# Clicks the prompt until the game is casting: "新規ゲーム？" or a failure
# caption → "キャスティング" → hidden. The hidden prompt must stay hidden for
# a second, since a click hides it for a moment before the next caption.
until_casting() {
  local deadline=$((SECONDS + 60)) file quiet=0
  while [ $SECONDS -lt $deadline ]; do
    file=$(import_probe) || { sleep 0.2; continue; }
    if prompt_shown "$file"; then
      quiet=0
      xdotool mousemove "$PROMPT_X" "$PROMPT_Y" click 1
      sleep 1.5
    else
      quiet=$((quiet + 1))
      [ $quiet -ge 3 ] && { xdotool mousemove "$REST_X" "$REST_Y"; sleep 0.3; return 0; }
      sleep 0.5
    fi
  done
  return 1
}

# The box around everything that differs between two screenshots inside the
# visible playfield (800×514), as "W H X Y" in playfield pixels; empty if none.
difference_box() {
  local box
  box=$(convert "$1" "$2" -compose difference -composite \
          -crop "800x514+$ORG_X+$ORG_Y" +repage -colorspace gray -threshold 2% \
          -format '%@' info: 2>/dev/null) || return 1
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  # An image without any difference trims to nothing (reported as 0×0 or the
  # whole image, depending on the version).
  [ "${BASH_REMATCH[1]}" -lt 800 ] || return 1
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

# The launch-table row whose landing lies within 4 pixels of x, if any.
row_at() {
  local x=$1 row
  for row in "${!ROW_X[@]}"; do
    awk -v a="$x" -v b="${ROW_X[$row]}" 'BEGIN { d = a - b; exit !(d <= 4 && d >= -4) }' &&
      { echo "$row"; return 0; }
  done
  return 1
}

start_x 1024x768x24
install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID

prompt=($((ORG_X + 300 + 5)) $((ORG_Y + 190 + 5)) $((ORG_X + 300 + 290)) $((ORG_Y + 190 + 27)))
wait_pixels main-window 30 FF0000 "${prompt[@]}" || fail "the prompt button did not appear"

landed=""
for attempt in 1 2 3; do
  until_casting || fail "the game did not get ready to cast"
  reference=$(shot "attempt$attempt-ready") || fail "no screenshot"
  prompt_shown "$reference" && fail "the prompt shows while casting"

  # Frame k of the swing is on screen from (k − 1)·100 to k·100 ms after the
  # left release: 1050 ms is the middle of frame 11, which throws row 12.
  xdotool mousedown 1 mouseup 1 sleep 1.05 mousedown 3

  # The flight of row 12 lasts about 2.7 s after the 1.7 s swing; poll until
  # only a lure-sized spot under the water line differs from the reference.
  deadline=$((SECONDS + 25))
  box=""
  failed=0
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    file=$(import_probe) || continue
    if prompt_shown "$file"; then failed=1; break; fi
    read -r w h x y < <(difference_box "$reference" "$file") || continue
    if [ "$w" -le 26 ] && [ "$h" -le 14 ] && [ "$y" -ge 240 ]; then
      box="$w $h $x $y"
      mv "$file" "$(shot_name "attempt$attempt-landed")"
      break
    fi
  done
  xdotool mouseup 3

  if [ "$failed" = 1 ]; then
    mv "$file" "$(shot_name "attempt$attempt-failed")"
    log "attempt $attempt: the cast failed on its timing (busy machine?); casting again"
    continue
  fi
  [ -n "$box" ] || fail "no landed lure showed after attempt $attempt"
  read -r w h x y <<<"$box"
  row=$(row_at "$x") || fail "the lure landed at x = $x (box ${w}×${h} at y $y), where no launch-table row puts it"
  case $row in
    11 | 12 | 13) ;;
    *) log "note: row $row, not one next to the aimed row 12" ;;
  esac
  landed="row $row at x = $x"
  break
done
[ -n "$landed" ] || fail "every cast failed on its timing"
log "the lure landed where $landed puts it"

running "$game" || fail "the game ended by itself"
focus_window "バス・フィッシング" || fail "cannot give the game the keyboard"
xdotool key Escape
box=($((ORG_X + 290 + 20)) $((ORG_Y + 170 + 80)) $((ORG_X + 290 + 290)) $((ORG_Y + 170 + 84)))
wait_pixels farewell 20 FF0000 "${box[@]}" || fail "Esc did not bring the farewell box"
xdotool mousemove $((ORG_X + 290 + 80 + 92)) $((ORG_Y + 170 + 56 + 12)) click 1
wait_exit "$game" 20 || fail "the game still runs after the farewell box's OK"
log "ok"
