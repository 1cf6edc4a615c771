# Player actions of the whole-game test on the real program: the screen is
# read through the fast probe (bench/xprobe.cpp), input goes only through
# xdotool's mouse and keyboard. Every wait watches the screen with a time
# limit, so that a busy machine only makes the game slower, not the test wrong.
# Sourced after lib.sh (and its play_area, on another screen than 1024×768);
# needs PROBE (the probe's path, with --zoom on a zoomed screen). With
# INPUT=keys the player has no mouse: the game's keys stand for every button
# and click (Z and X the playfield's, Enter the prompt's and the windows'
# OK, the digits the bar's), and a click is a failure.

: "${PROBE:?path of tomiro_xprobe}"
INPUT=${INPUT:-mouse}
case $INPUT in mouse) SWING_PROBE=($PROBE) ;; keys) SWING_PROBE=($PROBE --keys) ;; *) fail "unknown input $INPUT" ;; esac

# The middle of the screen, where the catch and record windows stand.
MID_X=$((ORG_X + 400))
MID_Y=$((ORG_Y + 275))
# centred WINDOW: the corner of a window's client area centred there (a
# 3-pixel frame on each side of it).
centred() {
  local w h
  read -r w h <<<"${CLIENT[$1]}"
  echo $((MID_X - (w + 6) / 2 + 3)) $((MID_Y - (h + 6) / 2 + 3))
}
# in_window WINDOW X Y …: points of a centred window's client area on the screen.
in_window() {
  local cx cy out=()
  read -r cx cy < <(centred "$1")
  shift
  while [ $# -ge 2 ]; do
    out+=($((cx + $1)) $((cy + $2)))
    shift 2
  done
  echo "${out[@]}"
}

# Places on the screen (play area at ORG_X, ORG_Y of lib.sh), from the
# windows' tables.
screen_places() {
  local x y w h name bar
  read -r _ bar _ _ <<<"${PLACE[Form1.picBAR]}"
  PLAY=($ORG_X $ORG_Y 800 "$bar")                   # the visible playfield
  WATER=($ORG_X $((ORG_Y + 240)) 800 $((bar - 240)))  # its part under the water line
  # Scene x 140: the line leaves the rod tip left of it and crosses it on its
  # way out; no background shows a line colour in that column.
  LINE_AT=($((ORG_X + 140)) $ORG_Y "$bar")
  read -r x y w h <<<"${PLACE[Form1.chkCOMENT]}"
  PROMPT=($(on_play "$x" "$y") "$w" "$h")
  PROMPT_FACE=($(on_play $(prompt_face)))
  PROMPT_CLICK=($(on_play ${CENTRE[Form1.chkCOMENT]}))
  # Two points of the face's bottom row where the splash stood over it.
  PROMPT_UNDER_SPLASH=($((PROMPT[0] + 8)) $((PROMPT[1] + h - 6)) $((PROMPT[0] + 238))
                       $((PROMPT[1] + h - 6)))
  # The bar's buttons: their centres' x, and the row of their centres.
  declare -gA BAR=()
  for name in cmdING cmdRUAR cmdPLACE cmdSERCH cmdHELP cmdEXIT; do
    read -r x BAR_Y < <(on_play ${CENTRE[Form1.$name]})
    BAR[$name]=$x
  done
  LBLCAST=($(on_play ${CENTRE[Form1.lblCAST]}))
  # The catch window: its red margins beside the photo, at the photo's top
  # row and at OK's middle row, and OK.
  read -r x y w _ <<<"${PLACE[Form3.picPHOTO]}"
  local right=$(((x + w + ${CLIENT[Form3]% *}) / 2)) ok=${CENTRE[Form3.cmdOK]#* }
  CATCH_RED=($(in_window Form3 $((x / 2)) "$y" "$right" "$y" $((x / 2)) "$ok" "$right" "$ok"))
  CATCH_OK=($(in_window Form3 ${CENTRE[Form3.cmdOK]}))
  # The record window: its yellow-green face 3 pixels inside its corners.
  read -r w h <<<"${CLIENT[Form4]}"
  RECORD_FACE=($(in_window Form4 3 3 $((w - 4)) $((h - 4)) 3 $((h - 4))))
  FAREWELL_FACE=($(farewell_face))
  FAREWELL_OK=($(farewell_ok))
}
load_places
screen_places
# The playfield for the probe's casts: its corner on the screen and screen
# pixels per playfield pixel.
FIELD=($ORG_X $ORG_Y 1)
# The pointer rests over the bank: on the playfield, clear of lure and prompt
# (REST_PF in playfield pixels).
REST_PF=(60 440)
REST=($((ORG_X + REST_PF[0])) $((ORG_Y + REST_PF[1])))
REACT=30  # ms from seeing a swing frame to pressing, as a player reacts
# Landing x of each launch row with the right button held to the water.
declare -A LANDING=([9]=155 [10]=340 [11]=575 [12]=730 [13]=642 [14]=499 [15]=341 [16]=230
                    [17]=150)

CASTS=0     # right presses that released the line, plus casts a lost lure cost
LANDED=0    # bass landed
STRIKES=0
LOST=0
ZONES=()    # "x width top height cm" of each zone the last search showed
# How each cast ended, by its number, as the record's log must show it:
# early (a press before the rod is up), failed (any failed cast), back (the
# lure came back without a fight), landed, lost (the bass got away), lure
# (the cast a lost lure costs).
declare -a CAST_END=()

# ---------------------------------------------------------------- screen

colours_are() {  # RRGGBB X Y …: every point shows the colour
  local want=$1
  shift
  [ "$($PROBE pixel "$@" | sort -u)" = "$want" ]
}
prompt_shown() { colours_are FF0000 "${PROMPT_FACE[@]}"; }
remember_prompt() { $PROBE grab "$E2E_WORK/prompt-$1.img" "${PROMPT[@]}"; }
prompt_is() { [ "$($PROBE diff "$E2E_WORK/prompt-$1.img" "${PROMPT[@]}")" = none ]; }
ready() { prompt_shown && prompt_is casting; }
catch_shown() { colours_are FF0000 "${CATCH_RED[@]}"; }
record_shown() { colours_are C0C000 "${RECORD_FACE[@]}"; }
line_colour() { $PROBE line "${LINE_AT[@]}"; }

# until_true SECONDS CMD…: polls CMD until it succeeds; false at the limit.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# What differs from the reference frame on the playfield: "W H X Y" or nothing.
lure_box() {
  local box
  box=$($PROBE diff "$E2E_WORK/ref.img" "${PLAY[@]}") || return 1
  echo "$box"
}

# ---------------------------------------------------------------- input

click_at() {
  [ "$INPUT" = keys ] && fail "a mouse click in a game without a mouse"
  xdo mousemove "$1" "$2" click 1 mousemove "${REST[@]}"
}
# The bar's buttons by their keys.
declare -A BAR_KEY=([cmdING]=1 [cmdRUAR]=2 [cmdPLACE]=3 [cmdSERCH]=4 [cmdHELP]=5 [cmdEXIT]=6)
click_prompt() {
  if [ "$INPUT" = keys ]; then xdotool key Return; else click_at "${PROMPT_CLICK[@]}"; fi
  sleep 0.3
}
click_bar() {
  if [ "$INPUT" = keys ]; then xdotool key "${BAR_KEY[$1]}"; else click_at "${BAR[$1]}" "$BAR_Y"; fi
}
# A window's OK: Enter, or a click on it (TITLE NAME).
press_ok() {
  if [ "$INPUT" = keys ]; then xdotool key Return; else click_on "$1" "$2"; fi
}
# The playfield's buttons: 1 the left, 3 the right, or their keys Z and X.
PLAYFIELD_KEY=([1]=z [3]=x)
field_down() {
  if [ "$INPUT" = keys ]; then xdotool keydown "${PLAYFIELD_KEY[$1]}"; else xdotool mousedown "$1"; fi
}
field_up() {
  if [ "$INPUT" = keys ]; then xdotool keyup "${PLAYFIELD_KEY[$1]}"; else xdotool mouseup "$1"; fi
}
field_click() {
  if [ "$INPUT" = keys ]; then xdotool key "${PLAYFIELD_KEY[$1]}"; else xdotool click "$1"; fi
}

window_origin() {  # TITLE: "x y" of the window's client area
  local id
  id=$(wait_window "$1" 20) || return 1
  xdotool getwindowgeometry "$id" |
    awk -v z="$ZOOM" '/Position/ { split($2, p, ","); print int(p[1] / z) + 3, int(p[2] / z) + 3 }'
}
click_in() {  # TITLE X Y: a click at a point of the window's client area
  local x y
  read -r x y < <(window_origin "$1") || return 1
  [ -n "$x" ] || return 1
  click_at $((x + $2)) $((y + $3))
}
click_on() {  # TITLE NAME: a click at the centre of a dialog's control ("Form2.cmdCLOSE")
  local x y
  read -r x y < <(grown_centre "$2")
  click_in "$1" "$x" "$y"
}
window_gone() { ! window_shown "$1"; }

# ---------------------------------------------------------------- commands

# Ready to cast: acknowledges whatever the prompt says; after a lost lure the
# lure window opens and its OK is pressed. Fails at game over.
to_ready() {
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    record_shown && return 1
    if prompt_shown; then
      prompt_is casting && return 0
      prompt_is newgame && return 1
      click_prompt
      until_true 5 eval 'ready || window_shown "ルアー選択" || record_shown' || true
      if window_shown "ルアー選択"; then
        CASTS=$((CASTS + 1))
        CAST_END[$CASTS]=lure
        shot lure-window-after-lost-lure >/dev/null
        press_ok "ルアー選択" Form2.cmdCLOSE
        until_true 10 window_gone "ルアー選択" || fail "the lure window stayed open"
      fi
    fi
    sleep 0.2
  done
  fail "the game did not get ready"
}

help_tour() {
  click_bar cmdHELP
  wait_window "ヘルプ" 20 >/dev/null || fail "the help window did not open"
  sleep 0.5
  shot help-rules >/dev/null
  local page
  for page in "cmdCAST cast" "cmdRUAR lure" "cmdHIT hit" "cmdOTHER other"; do
    set -- $page
    click_on "ヘルプ" "Form6.$1"
    sleep 0.6
    shot "help-$2" >/dev/null
  done
  click_on "ヘルプ" Form6.cmdHIDE
  until_true 10 window_gone "ヘルプ" || fail "the help window stayed open"
  until_true 10 ready || fail "not ready after the help window"
}

record_look() {
  click_bar cmdING
  wait_window "釣果" 20 >/dev/null || fail "the record window did not open"
  sleep 0.5
  shot "record-$1" >/dev/null
  click_on "釣果" Form4.cmdCLOSE
  until_true 10 window_gone "釣果" || fail "the record window stayed open"
  until_true 10 ready || fail "not ready after the record window"
}

change_lure() {  # LURE
  click_bar cmdRUAR
  wait_window "ルアー選択" 20 >/dev/null || fail "the lure window did not open"
  sleep 0.3
  click_on "ルアー選択" "Form2.chkRUAR($1)"
  sleep 0.4
  shot "lure-$1-chosen" >/dev/null
  click_on "ルアー選択" Form2.cmdCLOSE
  until_true 10 window_gone "ルアー選択" || fail "the lure window stayed open"
  until_true 10 ready || fail "not ready after the lure window"
}

change_place() {
  $PROBE grab "$E2E_WORK/place.img" "${WATER[@]}"
  click_bar cmdPLACE
  until_true 10 eval '[ "$($PROBE diff "$E2E_WORK/place.img" "${WATER[@]}")" != none ]' ||
    fail "the change of place showed no other lake bottom"
  until_true 10 ready || fail "not ready after the change of place"
  shot place-changed >/dev/null
}

# search_comes_before N: a search is there before cast N, at the start and
# once a grant's cast is logged (the rules from build/places/rules.sh).
search_comes_before() {
  local grant
  [ "$1" = 1 ] && return 0
  for grant in "${SEARCH_GRANT_CASTS[@]}"; do [ "$1" = $((grant + 1)) ] && return 0; done
  return 1
}

# The hidden grant: a right press on the label "キャスト ： あと".
hidden_grant() {
  xdo mousemove "${LBLCAST[@]}" mousedown 3 mouseup 3 mousemove "${REST[@]}"
  sleep 0.5
  log "hidden grant: four bass searches"
}

# Spends a search and reads the zones off its markers; false when the button
# gives none (no search left).
search() {
  ZONES=()
  $PROBE grab "$E2E_WORK/search-ref.img" "${WATER[@]}"
  click_bar cmdSERCH
  if ! until_true 3 eval '! prompt_is casting'; then
    log "no search left"
    return 1
  fi
  until_true 10 prompt_shown || fail "the search display did not settle"
  sleep 0.3
  shot search >/dev/null
  local x y w h colour cm zw zh
  while read -r x y w h colour; do
    case $colour in
      FF00FF) cm=30 zw=64 zh=32 ;;
      800000) cm=40 zw=56 zh=28 ;;
      0000FF) cm=50 zw=48 zh=24 ;;
      FFFF00) cm=60 zw=40 zh=20 ;;
      *) continue ;;
    esac
    # A marker box larger than one marker holds several: no clear zone.
    [ "$w" -le 66 ] && [ "$h" -le 34 ] || continue
    # A marker cut by the command bar lies too deep anyway.
    [ $((y + h)) -lt $((WATER[3] - 2)) ] || continue
    # The marker is centred on its zone.
    ZONES+=("$((x + w / 2 - zw / 2)) $zw $((-(y + h / 2 - zh / 2))) $zh $cm")
  done < <($PROBE blobs "$E2E_WORK/search-ref.img" "${WATER[@]}" 4 | sort -n)
  log "search shows zones (x width top height cm): ${ZONES[*]:-none}"
  click_prompt
  until_true 10 ready || fail "not ready after the search"
  return 0
}

# The first bottom pixel under the surface at scene x, as the screen shows it.
bottom_at() {
  local r
  r=$($PROBE first $((ORG_X + $1)) "${WATER[1]}" "${WATER[3]}" 008080) || r=${WATER[3]}
  echo $((-r))
}

# Picks a zone the lure can sink into: "ROW DROP_AT X WIDTH TOP HEIGHT CM",
# DROP_AT 0 for a throw held to the water, else the trail column at which
# the right button is let go (the lure comes down about 18 further on).
choose_aim() {
  local zone x zw top zh cm row land bottom
  for zone in "${ZONES[@]}"; do
    read -r x zw top zh cm <<<"$zone"
    for row in 16 10 15 14 11 13 12; do
      land=${LANDING[$row]}
      [ "$land" -ge $((x + 6)) ] && [ "$land" -le $((x + zw - 6)) ] || continue
      bottom=$(bottom_at $((land + 9)))
      [ $((top - 5)) -gt $((bottom + 16)) ] || continue
      echo "$row 0 $zone"
      return 0
    done
  done
  for zone in "${ZONES[@]}"; do
    read -r x zw top zh cm <<<"$zone"
    land=$((x + zw / 2))
    [ "$land" -ge 200 ] && [ "$land" -le 700 ] || continue
    bottom=$(bottom_at $((land + 9)))
    [ $((top - 5)) -gt $((bottom + 16)) ] || continue
    echo "12 $((land - 18)) $zone"
    return 0
  done
  return 1
}

# ---------------------------------------------------------------- casting

start_casting() {
  ready || fail "not ready to cast"
  click_prompt
  until_true 10 eval '! prompt_shown' || fail "the prompt stays while casting"
  sleep 0.4
  $PROBE grab "$E2E_WORK/ref.img" "${PLAY[@]}"
}

# The probe learns the pictures of the swing once, from swings without a
# throw (they use no cast), so that it knows each frame by sight.
learn_swing() {
  "${SWING_PROBE[@]}" learnswing "$E2E_WORK/poses" "${FIELD[@]}" "${REST_PF[@]}" >"$E2E_WORK/learnswing.txt" ||
    fail "the probe could not learn the swing's frames: $(cat "$E2E_WORK/learnswing.txt")"
}

# probe_cast FRAME RELEASE: a left click, the right button pressed REACT ms
# after the probe sees swing frame FRAME, let go by RELEASE (see the probe).
# Sets IN_FRAME, OUTCOME and LURE_BOX ("X Y W H").
probe_cast() {
  local out
  [ -f "$E2E_WORK/poses" ] || learn_swing
  out=$("${SWING_PROBE[@]}" swing "${FIELD[@]}" "${REST_PF[@]}" "$1" $REACT "$2" "$E2E_WORK/poses")
  CASTS=$((CASTS + 1))
  CAST_END[$CASTS]=back
  printf 'cast %s: %s\n' "$CASTS" "$(tr '\n' ' ' <<<"$out")" >>"$E2E_WORK/casts.log"
  IN_FRAME=$(sed -n 's/^press_in_frame=//p' <<<"$out")
  OUTCOME=$(sed -n 's/^outcome=\([a-z]*\).*/\1/p' <<<"$out")
  LURE_BOX=$(sed -n 's/^lure=//p' <<<"$out")
}

# throw ROW [DROP_AT]: the right button pressed on seeing swing frame ROW − 1,
# which throws row ROW, and held to the water, or let go once the trail has
# reached column DROP_AT. Sets LURE to "x y" of the landed lure (playfield
# pixels). A press the probe saw delivered within its frame must land where
# the row puts it when held, and must not fail the cast; a press that missed
# its frame is logged, and false when its cast failed (the prompt shows).
throw() {
  local row=$1 drop=${2:-0} x y
  probe_cast $((row - 1)) "$([ "$drop" -gt 0 ] && echo "x$drop" || echo land)"
  [ "$IN_FRAME" = yes ] || log "cast $CASTS: the press missed frame $((row - 1)) (busy machine); row $row not sure"
  case $OUTCOME in
    landed)
      read -r x y _ <<<"$LURE_BOX"
      LURE="$x $y"
      # The box starts at the sprite's first opaque column, up to 3 pixels
      # right of the lure's corner; the nearest other row lies 88 pixels away.
      if [ "$IN_FRAME" = yes ] && [ "$drop" = 0 ] &&
         { [ $((x - LANDING[$row])) -lt -2 ] || [ $((x - LANDING[$row])) -gt 5 ]; }; then
        fail "cast $CASTS: a press on frame $((row - 1)) landed at x = $x, not at row $row (x ≈ ${LANDING[$row]})"
      fi
      return 0
      ;;
    failed)
      [ "$IN_FRAME" = yes ] && fail "cast $CASTS: a press on frame $((row - 1)) failed the cast"
      CAST_END[$CASTS]=failed
      return 1
      ;;
    *) fail "cast $CASTS: the lure neither landed nor did the cast fail ($OUTCOME)" ;;
  esac
}

# A cast used up at once: the right button before the rod is up.
burn_cast() {
  probe_cast 3 land
  [ "$OUTCOME" = failed ] && prompt_shown || fail "an early press did not fail the cast"
  CAST_END[$CASTS]=early
}

# After a right press in the water: 0 when a bass is hooked (a fight line),
# 1 when the reel-in runs (a white line) or nothing shows.
hooked() {
  local deadline=$((SECONDS + 2)) c
  while [ $SECONDS -lt $deadline ]; do
    c=$(line_colour)
    case $c in
      yellow | cyan | red) return 0 ;;
      white) return 1 ;;
    esac
    prompt_shown && return 1
    sleep 0.05
  done
  return 1
}

# Pulls whenever the line is yellow or light blue, until the catch window or
# a loss; the catch window's OK after a look at the photo. The probe pulls
# from one process, as quickly as a player's hand: a script's own polling
# reacts a tick late on a loaded machine.
fight() {
  local deadline=$((SECONDS + 150)) result
  STRIKES=$((STRIKES + 1))
  shot fight >/dev/null
  result=$("${SWING_PROBE[@]}" fight 150000 "${LINE_AT[@]}")
  while [ $SECONDS -lt $deadline ]; do
    if catch_shown; then
      sleep 1.2
      shot catch-window >/dev/null
      if [ "$INPUT" = keys ]; then xdotool key Return; else click_at "${CATCH_OK[@]}"; fi
      LANDED=$((LANDED + 1))
      CAST_END[$CASTS]=landed
      log "fight: $result; landed (bass $LANDED)"
      until_true 60 eval 'ready || record_shown' || fail "no ready prompt after the catch"
      return 0
    fi
    if prompt_shown; then
      LOST=$((LOST + 1))
      CAST_END[$CASTS]=lost
      shot lost >/dev/null
      log "fight: $result; the bass got away"
      return 1
    fi
    sleep 0.1
  done
  fail "the fight never ended ($result)"
}

# The right button held until the lure is back; inside a zone it strikes.
reel_in() {
  field_down 3
  if hooked; then
    field_up 3
    fight
    return
  fi
  until_true 90 eval 'prompt_shown || record_shown' || fail "the reeled-in lure never came back"
  field_up 3
}

# The left button held; a magenta line (a bite) is struck at once; a lure
# that stops against the bottom is reeled in.
retrieve() {
  local last="" moved=$SECONDS box c
  field_down 1
  while :; do
    if prompt_shown || record_shown; then
      field_up 1
      return 0
    fi
    c=$(line_colour)
    if [ "$c" = magenta ]; then
      field_down 3
      if hooked; then
        field_up 3
        field_up 1
        log "bite struck"
        fight
        return
      fi
      # Too late: the reel-in started; back to the retrieve.
      field_up 3
      field_up 1
      field_down 1
    fi
    box=$(lure_box)
    if [ "$box" != "$last" ]; then
      last=$box
      moved=$SECONDS
    elif [ $((SECONDS - moved)) -ge 4 ]; then
      field_up 1
      log "the lure is stuck; reeling in"
      reel_in
      return
    fi
    [ $((SECONDS - moved)) -lt 120 ] || fail "the retrieve never ended"
    sleep 0.05
  done
}

# A throw held to the water, some sinking, then the retrieve or the reel-in.
plain_cast() {  # ROW SINK_SECONDS retrieve|reel
  throw "$1" || { log "cast $CASTS failed on its timing"; return; }
  log "cast $CASTS: row $1, landed at ${LURE%% *}"
  [ "$CASTS" -le 3 ] && shot "cast$CASTS-landed" >/dev/null
  sleep "$2"
  if [ "$3" = reel ]; then reel_in; else retrieve; fi
}

# A throw over a zone of the last search; struck as the lure sinks into it.
aimed_cast() {
  local aim row drop x zw top zh cm w h lx ly deadline last="" moved
  aim=$(choose_aim) || { log "no zone in reach"; plain_cast 12 3 retrieve; return; }
  read -r row drop x zw top zh cm <<<"$aim"
  log "aiming at the $cm cm zone x $x..$((x + zw)), y $top..$((top - zh)) (row $row, drop at $drop)"
  throw "$row" "$drop" || { log "cast $CASTS failed on its timing"; return; }
  read -r lx ly <<<"$LURE"
  log "cast $CASTS: landed at $lx"
  shot "cast$CASTS-aimed-landed" >/dev/null
  if [ "$lx" -lt $((x + 1)) ] || [ "$lx" -gt $((x + zw - 2)) ]; then
    log "the lure came down beside the zone; retrieving"
    retrieve
    return
  fi
  # The lure's top edge 5 rows into the zone (its corner may lie a little higher).
  deadline=$((SECONDS + 60))
  moved=$SECONDS
  while [ $SECONDS -lt $deadline ]; do
    read -r w h lx ly < <(lure_box)
    [[ ${ly:-} =~ ^[0-9]+$ ]] || { sleep 0.05; continue; }
    [ $((240 - ly)) -le $((top - 5)) ] && break
    if [ "$ly" != "$last" ]; then
      last=$ly
      moved=$SECONDS
    elif [ $((SECONDS - moved)) -ge 3 ]; then
      break
    fi
    sleep 0.05
  done
  log "striking at depth $((240 - ly))"
  reel_in
}

# ---------------------------------------------------------------- replay

# The game replayed from its journal on the simulation, without a display:
# it must run through (status 0) and write, cast by cast, the lines the
# casts this test played must give, and the total of the ranking file.
# replay_matches JOURNAL TOTAL
replay_matches() {
  local journal=$1 total=$2 out="$E2E_WORK/replay.out" err="$E2E_WORK/replay.err" status n line
  local label rest sum=0 size
  cp "$journal" "$E2E_ARTEFACTS/" 2>/dev/null
  env -u DISPLAY "$E2E_TOMIRO" --replay "$journal" >"$out" 2>"$err"
  status=$?
  cp "$out" "$E2E_ARTEFACTS/replay.txt"
  cp "$err" "$E2E_ARTEFACTS/replay-stderr.txt"
  [ $status = 0 ] || fail "the replay of $(basename "$journal") ended with status $status: $(cat "$err")"
  mapfile -t lines <"$out"
  [ "${#lines[@]}" -ge 1 ] && [ "${lines[-1]}" = "total $total" ] ||
    fail "the replay's last line is \"${lines[-1]:-}\", not \"total $total\""
  unset 'lines[-1]'
  [ "${#lines[@]}" = "$CASTS" ] || fail "the replay logged ${#lines[@]} casts, the game $CASTS"
  for n in $(seq 1 "$CASTS"); do
    line=${lines[$((n - 1))]}
    label=$(printf '__%d' "$n")
    label="${label: -2}． "
    [[ $line == "$label"* ]] || fail "replay line $n has no label of cast $n: $line"
    rest=${line#"$label"}
    case ${CAST_END[$n]:-} in
      early) [[ $rest == 'キャスト失敗(押早）' ]] ;;
      failed) [[ $rest == 'キャスト失敗('* ]] ;;
      back) [[ $rest == '- - -' || $rest == 'アタリ' ]] ;;
      landed) [[ $rest == 'GET !'* ]] ;;
      lost) [[ $rest == 'バラシ'* ]] ;;
      lure) [[ $rest == 'ルアー損失！' ]] ;;
      *) fail "no outcome noted for cast $n" ;;
    esac || fail "cast $n was ${CAST_END[$n]}, the replay logged: $line"
    if [[ $line =~ GET\ !\ +([0-9]+)\ Cm$ ]]; then
      size=${BASH_REMATCH[1]}
      sum=$((sum + size))
    fi
  done
  [ "$sum" = "$total" ] || fail "the replay's bass add up to $sum, the ranking file holds $total"
  log "replay: status 0, $CASTS cast lines as played, total $total ($(wc -c <"$journal") bytes of journal)"
}
