#!/usr/bin/env bash
# The real program on a desktop of a given size and density (Xft.dpi, as
# desktops set it): the play area at its whole-number zoom, every picture
# pixel an even block of device pixels, the bar's six buttons inside the bar
# where they are designed, the help, record and lure windows and the
# already-running box on the screen, "終了" bringing the farewell box.
# With "play": the hidden grant, a search read off its markers, a cast aimed
# at a zone and timed like a player's, landing where the launch table puts
# it, and a strike where the markers showed the zone; a landed bass shows
# the catch window. Screenshots of every step stay in the artefact folder.
#
# The player may add settings of his own (QT_SCALE_FACTOR=2): ZOOM is then
# the zoom they must give.
#
#   bash density.sh <tomiro> <artefact folder> <tomiro_xprobe> WIDTH HEIGHT DPI ZOOM [look|play] [VAR=VALUE …]
E2E_NAME="density-$4x$5-$6dpi${9:+-${9//[^A-Za-z0-9]/_}}"
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}
WIDTH=${4:?} HEIGHT=${5:?} DPI=${6:?} Z=${7:?}
MODE=${8:-look}
GAME_ENV=("${@:9}")
[ ${#GAME_ENV[@]} = 0 ] || log "the player's settings: ${GAME_ENV[*]}"

start_x "${WIDTH}x${HEIGHT}x24" "$DPI"
play_area "$WIDTH" "$HEIGHT" "$Z"
PROBE="$PROBE --zoom $Z"
source "$(dirname "$0")/whole_game_lib.sh"

# How much the windows designed at 96 dpi grow: with what the zoom leaves of
# the density, never below 1, never beyond what the screen holds of the
# largest (its client area and a 3-pixel frame on each side).
largest=$(for w in "${!CLIENT[@]}"; do echo "${CLIENT[$w]}"; done |
  awk '{ if ($1 > w) w = $1; if ($2 > h) h = $2 } END { print w + 6, h + 6 }')
GROW=$(awk -v d="$DPI" -v z="$Z" -v w="$WIDTH" -v h="$HEIGHT" -v largest="$largest" 'BEGIN {
  split(largest, l, " "); s = d / z / 96; f = (w / z) / l[1]; if ((h / z) / l[2] < f) f = (h / z) / l[2]
  if (f < s) s = f; if (s < 1) s = 1; print s }')
log "zoom $Z, play area at ($ORG_X, $ORG_Y) in the game's pixels, windows grown by $GROW"

install_copy "$E2E_WORK/game"
start_game "$E2E_WORK/game" game
game=$GAME_PID
$PROBE wait 30000 FF0000 "${PROMPT_FACE[@]}" "${PROMPT_UNDER_SPLASH[@]}" >/dev/null ||
  fail "the prompt did not appear"
xdo mousemove "${REST[@]}"
sleep 0.5
remember_prompt newgame
file=$(shot playfield-and-bar) || fail "no screenshot"

# ---------------------------------------------------------------- play area
# The visible playfield (800×514 game pixels) covers 800Z×514Z device pixels
# on the black main window, with the black bar below it.
dx=$((ORG_X * Z)) dy=$((ORG_Y * Z)) dw=$((PLAY[2] * Z)) dh=$((PLAY[3] * Z))
black() { [ "$(pixel "$file" "$1" "$2")" = 000000 ]; }
for p in "$dx $((dy + 10 * Z))" "$((dx + dw - 1)) $((dy + 10 * Z))" "$((dx + 10 * Z)) $dy" \
  "$((dx + 10 * Z)) $((dy + dh - 1))"; do
  black $p && fail "the play area does not reach device pixel ($p)"
done
for p in "$((dx - 1)) $((dy + 10 * Z))" "$((dx + dw)) $((dy + 10 * Z))" "$((dx + 10 * Z)) $((dy - 1))" \
  "$((dx + 4 * Z)) $((dy + dh))"; do
  black $p || fail "the play area reaches beyond its $((800 * Z))×$((600 * Z)) device pixels at ($p)"
done
# Every picture pixel is a Z×Z block: the sky above the prompt and the lake
# below it, sampled down to game pixels and back, are the screenshot itself.
for part in "$dw"x$((180 * Z))+$dx+$dy "$dw"x$((280 * Z))+$dx+$((dy + 234 * Z)); do
  convert "$file" -crop "$part" +repage "$E2E_WORK/part.png"
  convert "$E2E_WORK/part.png" -sample "$((100 / Z))%" -sample "$((100 * Z))%" "$E2E_WORK/blocks.png"
  differ=$(compare -metric AE "$E2E_WORK/part.png" "$E2E_WORK/blocks.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$differ device pixels of $part are not their picture pixel's $Z×$Z block"
done
log "play area: $((800 * Z))×$((600 * Z)) device pixels at ($dx, $dy), pictures in even $Z×$Z blocks"

# ---------------------------------------------------------------- the bar
# The buttons' yellow-green faces along a row just under their raised top
# edges, clear of the captions, as runs of game pixels; each must lie inside
# the bar, where it is designed (left edge to last column, inclusive).
bar_runs() {
  local top
  read -r _ top _ _ <<<"${PLACE[Form1.cmdING]}"
  convert "$file" -crop "${dw}x1+$dx+$(((ORG_Y + top + 3) * Z))" +repage -depth 8 txt:- |
    awk -v z="$Z" -v org="$ORG_X" '
      /^[0-9]/ { split($1, p, ","); x = int(p[1] / z); face = index($0, "#C0C000") > 0
                 if (face && !in_run) { start = x; in_run = 1 }
                 if (!face && in_run) { print start, x - 1; in_run = 0 } }
      END { if (in_run) print start, x }'
}
mapfile -t runs < <(bar_runs)
designed=()
for name in cmdING cmdRUAR cmdPLACE cmdSERCH cmdHELP cmdEXIT; do
  read -r x _ w _ <<<"${PLACE[Form1.$name]}"
  designed+=("$x $((x + w - 1))")
done
[ ${#runs[@]} = 6 ] || fail "the bar shows ${#runs[@]} button faces, not 6: ${runs[*]}"
for i in 0 1 2 3 4 5; do
  read -r a b <<<"${runs[$i]}"
  read -r left right <<<"${designed[$i]}"
  [ "$a" -ge 0 ] && [ "$b" -lt 800 ] || fail "button $((i + 1)) at $a..$b leaves the bar"
  [ "$a" -ge "$left" ] && [ "$a" -le $((left + 4)) ] && [ "$b" -le "$right" ] && [ "$b" -ge $((right - 4)) ] ||
    fail "button $((i + 1)) shows at $a..$b, designed at $left..$right"
done
log "bar: six buttons inside the bar at ${runs[*]}"

# ---------------------------------------------------------------- windows
click_prompt
until_true 10 eval 'prompt_shown && ! prompt_is newgame' || fail "no casting prompt after 新規ゲーム？"
sleep 0.3
remember_prompt casting

# Each window wholly on the screen (device pixels).
on_screen() {
  local id geometry
  id=$(wait_window "$1" 20) || fail "no window titled $1"
  geometry=$(xdotool getwindowgeometry "$id" | awk '/Position/ { split($2, p, ","); x = p[1]; y = p[2] }
    /Geometry/ { split($2, s, "x"); print x, y, s[1], s[2] }')
  read -r x y w h <<<"$geometry"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$WIDTH" ] && [ $((y + h)) -le "$HEIGHT" ] ||
    fail "the window $1 ($w×$h at $x, $y) leaves the $WIDTH×$HEIGHT screen"
}

click_bar cmdHELP
on_screen "ヘルプ"
sleep 0.5
shot help >/dev/null
click_on "ヘルプ" Form6.cmdHIDE
until_true 10 window_gone "ヘルプ" || fail "the help window stayed open"
until_true 10 ready || fail "not ready after the help window"

click_bar cmdING
on_screen "釣果"
sleep 0.5
shot record >/dev/null
click_on "釣果" Form4.cmdCLOSE
until_true 10 window_gone "釣果" || fail "the record window stayed open"
until_true 10 ready || fail "not ready after the record window"

click_bar cmdRUAR
on_screen "ルアー選択"
sleep 0.5
shot lure >/dev/null
click_on "ルアー選択" Form2.cmdCLOSE
until_true 10 window_gone "ルアー選択" || fail "the lure window stayed open"
until_true 10 ready || fail "not ready after the lure window"

# One copy a ranking: a second start beside the first is refused.
start_game "$E2E_WORK/game" second
second=$GAME_PID
on_screen "警告！"
sleep 0.5
shot already-running-box >/dev/null
press_until_gone "$second" Return 20 || fail "the second copy still runs after the box's OK"

# ---------------------------------------------------------------- a cast
# on_table X: the launch-table row whose landing lies within 4 pixels of X.
on_table() {
  local r d
  for r in "${!LANDING[@]}"; do
    d=$(($1 - LANDING[$r]))
    [ ${d#-} -le 4 ] && { echo "$r"; return 0; }
  done
  return 1
}

if [ "$MODE" = play ]; then
  # Casts aimed at the zones a search shows, thrown with the right button
  # held to the water where a row of the launch table reaches a zone: the
  # lure comes down where that table puts it (a busy machine may shift the
  # timing by a row or two) and a strike there hooks a bass.
  hidden_grant
  before=$STRIKES
  table=""
  for attempt in 1 2 3 4; do
    to_ready || fail "the game is over before a zone was struck"
    search || break
    aim=$(choose_aim) || aim=""
    read -r row drop _ <<<"$aim"
    if [ -z "$aim" ] || { [ "$drop" != 0 ] && [ $attempt -lt 4 ]; }; then
      change_place
      continue
    fi
    LURE=""
    start_casting
    aimed_cast
    if [ "$drop" = 0 ] && [ -n "$LURE" ]; then
      read -r lx _ <<<"$LURE"
      table=$(on_table "$lx") || fail "the lure came down at x = $lx, where no launch-table row puts it"
      log "aimed at row $row, the lure came down at x = $lx: row $table"
    fi
    [ $STRIKES -gt "$before" ] && break
  done
  [ $STRIKES -gt "$before" ] || fail "casts aimed at the search's markers and not one strike"
  log "struck where the search showed a zone: $((STRIKES - before)) strike(s), $LANDED landed"
  if [ -z "$table" ]; then
    # No aimed throw was held to the water: a plain one.
    to_ready || fail "the game is over before a plain cast"
    start_casting
    throw 12 || fail "the plain cast failed on its timing"
    read -r lx _ <<<"$LURE"
    table=$(on_table "$lx") || fail "the lure came down at x = $lx, where no launch-table row puts it"
    log "aimed at row 12, the lure came down at x = $lx: row $table"
    reel_in
  fi
  until_true 60 eval 'ready || prompt_shown' || fail "no prompt after the last cast"
fi

# ---------------------------------------------------------------- farewell
# "終了": the last of the six faces.
read -r a b <<<"${runs[5]}"
click_at $(((a + b) / 2 + ORG_X)) "$BAR_Y"
# The box stands at its place on the play area; its red face shows left of
# its icon and right of its OK at every size.
$PROBE wait 20000 FF0000 $(farewell_face) >/dev/null || fail "終了 did not bring the farewell box"
shot farewell >/dev/null
click_at $(farewell_ok)
wait_exit "$game" 20 || fail "the game still runs after the farewell box's OK"
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, expected 0"
log "ok"
