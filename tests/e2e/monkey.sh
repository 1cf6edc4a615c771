#!/usr/bin/env bash
# Random play on the real program: bursts of random input through XTest
# (clicks, presses held and released, drags, the rod swing, keys, typing, the
# bar's commands, clicks into whatever window is open, close requests of the
# window system), and after every burst the checks: the program still runs
# or has ended with status 0; it answers (brought back to its prompt, a click
# on the prompt changes the screen); no sanitizer report was written; the
# ranking file beside the private copy of the program loads as the next
# start would load it. Every exit, the farewell box answered, is followed by
# a fresh start. At the end every run's journal is replayed on the
# simulation (tomiro --replay): a replay that departs from its journal is a
# rule on which the real program and the simulation disagree.
#
#   bash monkey.sh TOMIRO ARTEFACTS PROBE RANKING_CHECK [SECONDS [SEED]]
#
# TOMIRO_E2E_MONKEY_SECONDS and TOMIRO_E2E_MONKEY_SEED override the last two
# (default: 60 s, seed 20261213). Meant for a tomiro built with
# -DTOMIRO_SANITIZE=ON (tools/sanitize.sh runs it so); on a plain build the
# sanitizer check finds nothing to read.
source "$(dirname "$0")/lib.sh"
PROBE=${3:?path of tomiro_xprobe}
CHECK=${4:?path of ranking_check}
DURATION=${TOMIRO_E2E_MONKEY_SECONDS:-${5:-60}}
SEED=${TOMIRO_E2E_MONKEY_SEED:-${6:-20261213}}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/whole_game_lib.sh"

# Reports go into the work folder, one file per process; UB stops the
# program; leaks are checked at every exit, Qt's own start-up allocations
# excepted (the same list as the sanitizer run of the test suite). Qt's
# libraries have no frame pointers: slow unwinding, for the list to match.
SAN="$E2E_WORK/sanitizer"
mkdir -p "$SAN"
# libxkbcommon-x11 gives strndup an atom name without a terminator, which
# the strict string check reads past: that check stays off for the X side.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:strict_string_checks=0:fast_unwind_on_malloc=0:log_path=$SAN/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:log_path=$SAN/ubsan"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/reliability/lsan.supp:print_suppressions=0}"

start_x 1024x768x24   # before the seed: the display is picked at random
RANDOM=$SEED
GAME="$E2E_WORK/game"
install_copy "$GAME"
# grep reads to the end: with pipefail, an early exit of grep -q could fail
# the pipe through ldd's SIGPIPE and log a sanitized build as not sanitized.
if ldd "$E2E_TOMIRO" | grep libasan >/dev/null; then sanitized=yes; else sanitized=no; fi
log "seed $SEED, $DURATION s, sanitizers: $sanitized"

STARTS=0 EXITS=0 BURSTS=0 INPUTS=0 ANSWERS=0 LOADS=0 CLOSES=0 REPLAYS=0
# Each run's journal, kept here before the program's own pruning can remove it.
JOURNALS="$E2E_WORK/journals"
mkdir -p "$JOURNALS"
declare -A KIND=()

rnd() { echo $((RANDOM % $1)); }
# A point of the playfield, or anywhere on the screen.
play_point() { echo $((PLAY[0] + $(rnd "${PLAY[2]}"))) $((PLAY[1] + $(rnd "${PLAY[3]}"))); }
screen_point() { echo $(rnd 1024) $(rnd 768); }
pause() { sleep "$(awk -v n="$(rnd "$1")" 'BEGIN { printf "%.3f", n / 1000 }')"; }

sanitizer_clean() {
  local f
  for f in "$SAN"/*; do
    [ -e "$f" ] || continue
    cp "$SAN"/* "$E2E_ARTEFACTS"/ 2>/dev/null
    log "sanitizer report $(basename "$f"):"
    head -n 60 "$f"
    return 1
  done
  return 0
}

ranking_loads() {
  local out
  if ! out=$("$CHECK" "$GAME" 2>&1); then
    cp "$GAME/tomiro.dat" "$E2E_ARTEFACTS/tomiro.dat.bad" 2>/dev/null
    fail "the ranking file does not load: $out"
  fi
  LOADS=$((LOADS + 1))
}

launch() {
  start_game "$GAME" "game$STARTS"
  STARTS=$((STARTS + 1))
  # Slow under the sanitizers: the splash's second and then some.
  "$PROBE" wait 120000 FF0000 "${PROMPT_FACE[@]}" >/dev/null ||
    { sanitizer_clean; fail "start $STARTS showed no prompt"; }
  # Start-up ends (the ranking file read or made) when the splash closes.
  until_true 120 eval '[ -z "$(dialogs)" ]' || fail "the splash stays"
  ranking_loads
}

# The program has ended: with status 0, nothing reported, its file whole,
# its journal kept.
ended() {
  local journal
  wait_exit "$GAME_PID" 30 || fail "the game does not end"
  [ "$E2E_STATUS" = 0 ] || { sanitizer_clean; fail "the game ended with status $E2E_STATUS"; }
  sanitizer_clean || fail "a sanitizer reported at the exit"
  EXITS=$((EXITS + 1))
  ranking_loads
  journal=$(find "$GAME/journal" -name '*.journal' 2>/dev/null | sort | tail -n 1)
  [ -n "$journal" ] && [ ! -e "$JOURNALS/$(basename "$journal")" ] ||
    fail "run $STARTS left no journal of its own"
  cp "$journal" "$JOURNALS/"
}

# Every run replayed on the simulation, without a display: status 0, or the
# journal and what the replay said stay with the artefacts.
replays_agree() {
  local journal status
  for journal in "$JOURNALS"/*.journal; do
    env -u DISPLAY "$E2E_TOMIRO" --replay "$journal" >"$E2E_WORK/replay.out" 2>"$E2E_WORK/replay.err"
    status=$?
    sanitizer_clean || fail "a sanitizer reported in the replay of $(basename "$journal")"
    if [ $status != 0 ]; then
      cp "$journal" "$E2E_WORK/replay.out" "$E2E_WORK/replay.err" "$E2E_ARTEFACTS/"
      fail "the replay of $(basename "$journal") ended with status $status: $(grep -v QStandardPaths "$E2E_WORK/replay.err")"
    fi
    REPLAYS=$((REPLAYS + 1))
  done
}

# Windows of ours on the screen other than the main window: "id" lines.
dialogs() {
  local id name
  for id in $(xdotool search --onlyvisible --pid "$GAME_PID" --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    [ "$name" = "バス・フィッシング" ] && continue
    # Tool tips come and go by themselves; the screen-wide ones are the
    # main window's and the root.
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    [ "${HEIGHT:-0}" -ge 40 ] && [ "${WIDTH:-0}" -lt 1024 ] || continue
    echo "$id"
  done
}

farewell_shown() { colours_are FF0000 "${FAREWELL_FACE[@]}"; }

# ---------------------------------------------------------------- input

one_input() {
  local r x y x2 y2 b id n keys text
  r=$(rnd 100)
  b=$((1 + 2 * $(rnd 2)))  # left or right
  if [ "$r" -lt 16 ]; then
    KIND[click]=$((${KIND[click]:-0} + 1))
    read -r x y < <(play_point)
    xdotool mousemove "$x" "$y" click "$b"
  elif [ "$r" -lt 32 ]; then
    KIND[hold]=$((${KIND[hold]:-0} + 1))
    read -r x y < <(play_point)
    xdotool mousemove "$x" "$y" mousedown "$b"
    pause 2500
    xdotool mouseup "$b"
  elif [ "$r" -lt 38 ]; then
    KIND[drag]=$((${KIND[drag]:-0} + 1))
    read -r x y < <(screen_point)
    read -r x2 y2 < <(screen_point)
    xdotool mousemove "$x" "$y" mousedown "$b" mousemove $(((x + x2) / 2)) $(((y + y2) / 2)) \
      sleep 0.1 mousemove "$x2" "$y2"
    pause 500
    xdotool mouseup "$b"
  elif [ "$r" -lt 50 ]; then
    # The rod swing: a left click, a right press some time later, held.
    KIND[swing]=$((${KIND[swing]:-0} + 1))
    xdotool mousemove "${REST[@]}" click 1
    pause 1600
    xdotool mousedown 3
    pause 3000
    xdotool mouseup 3
  elif [ "$r" -lt 60 ]; then
    KIND[prompt]=$((${KIND[prompt]:-0} + 1))
    click_at "${PROMPT_CLICK[@]}"
  elif [ "$r" -lt 68 ]; then
    KIND[bar]=$((${KIND[bar]:-0} + 1))
    keys=(cmdING cmdRUAR cmdPLACE cmdSERCH cmdHELP)
    click_at "${BAR[${keys[$(rnd 5)]}]}" "$BAR_Y"
  elif [ "$r" -lt 69 ]; then
    KIND[exit]=$((${KIND[exit]:-0} + 1))
    click_bar cmdEXIT
  elif [ "$r" -lt 70 ]; then
    KIND[grant]=$((${KIND[grant]:-0} + 1))
    xdotool mousemove "${LBLCAST[@]}" click 3
  elif [ "$r" -lt 82 ]; then
    # Into whatever window is open: the lure window, help, record, the
    # catch window, the farewell box.
    KIND[window]=$((${KIND[window]:-0} + 1))
    mapfile -t ids < <(dialogs)
    if [ ${#ids[@]} -gt 0 ]; then
      id=${ids[$(rnd ${#ids[@]})]}
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
      if [ -n "${WIDTH:-}" ] && [ "${WIDTH:-0}" -gt 0 ]; then
        xdotool mousemove $((X + $(rnd "$WIDTH"))) $((Y + $(rnd "$HEIGHT"))) click "$b"
      fi
    else
      read -r x y < <(screen_point)
      xdotool mousemove "$x" "$y" click "$b"
    fi
  elif [ "$r" -lt 91 ]; then
    KIND[key]=$((${KIND[key]:-0} + 1))
    keys=(Return space Tab BackSpace Delete Left Right Up Down Home End a z A Z 5 F1 Escape)
    n=$(rnd ${#keys[@]})
    # Esc ends the game from the main window: a fair share, not every other key.
    [ "${keys[$n]}" = Escape ] && [ "$(rnd 3)" != 0 ] && n=0
    xdotool key "${keys[$n]}"
  elif [ "$r" -lt 98 ]; then
    KIND[type]=$((${KIND[type]:-0} + 1))
    text=$(tr -dc 'A-Za-z0-9 ."*-' </dev/urandom 2>/dev/null | head -c $((1 + $(rnd 8))))
    xdotool type --delay 30 -- "$text"
  else
    KIND[close]=$((${KIND[close]:-0} + 1))
    mapfile -t ids < <(xdotool search --onlyvisible --pid "$GAME_PID" --name '' 2>/dev/null)
    if [ ${#ids[@]} -gt 0 ]; then
      "$PROBE" close "${ids[$(rnd ${#ids[@]})]}"
      CLOSES=$((CLOSES + 1))
    fi
  fi
  INPUTS=$((INPUTS + 1))
}

# ---------------------------------------------------------------- answers

# Brings the running game back to its prompt and clicks it: the prompt's
# caption changes or the prompt goes. 0 answered, 2 the program ended.
answers() {
  local deadline=$((SECONDS + 150)) tries=0 id name
  while [ $SECONDS -lt $deadline ]; do
    running "$GAME_PID" || return 2
    tries=$((tries + 1))
    if farewell_shown; then
      click_at "${FAREWELL_OK[@]}"
      wait_exit "$GAME_PID" 20 && return 2
      continue
    fi
    id=$(dialogs | head -n 1)
    if [ -n "$id" ]; then
      name=$(xdotool getwindowname "$id" 2>/dev/null)
      case $name in
        ルアー選択) click_on "ルアー選択" Form2.cmdCLOSE ;;
        ヘルプ) click_on "ヘルプ" Form6.cmdHIDE ;;
        釣果)
          # A total that enters the ranking waits for a name.
          click_on "釣果" Form4.txtNAME
          xdotool type --delay 30 "MKY"
          click_on "釣果" Form4.cmdREGIST
          click_on "釣果" Form4.cmdCLOSE
          ;;
        *)
          if catch_shown; then
            click_at "${CATCH_OK[@]}"
          else
            # A message box or a window without title: its middle, then Return.
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
            [ -n "${WIDTH:-}" ] && xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) click 1
            xdotool key Return
          fi
          ;;
      esac
      sleep 0.5
      continue
    fi
    if prompt_shown; then
      "$PROBE" grab "$E2E_WORK/answer.img" "${PROMPT[@]}"
      click_at "${PROMPT_CLICK[@]}"
      if "$PROBE" waitdiff 15000 "$E2E_WORK/answer.img" "${PROMPT[@]}" >/dev/null; then
        ANSWERS=$((ANSWERS + 1))
        return 0
      fi
      running "$GAME_PID" || return 2
      # A window may have opened over it meanwhile; look again.
      [ -n "$(dialogs)" ] && continue
      fail "the game does not answer a click on its prompt"
    fi
    # A cast is on: the fight pulled, the lure retrieved or reeled in.
    case $(line_colour) in
      yellow | cyan | red) xdotool mousemove "${REST[@]}" click 1 ;;
      *)
        if [ $((tries % 2)) = 0 ]; then
          xdotool mousemove "${REST[@]}" mousedown 3 sleep 1.5 mouseup 3
        else
          xdotool mousemove "${REST[@]}" mousedown 1 sleep 1.5 mouseup 1
        fi
        ;;
    esac
    sleep 0.2
  done
  fail "the game could not be brought back to its prompt"
}

# ---------------------------------------------------------------- the run

launch
end=$((SECONDS + DURATION))
while [ $SECONDS -lt $end ]; do
  BURSTS=$((BURSTS + 1))
  for _ in $(seq $((10 + $(rnd 20)))); do
    running "$GAME_PID" || break
    one_input
    pause 300
  done
  xdotool mouseup 1 mouseup 3 2>/dev/null
  if running "$GAME_PID"; then
    answers
    [ $? = 2 ] && { ended; [ $SECONDS -lt $end ] && launch; continue; }
    sanitizer_clean || fail "a sanitizer reported while the game runs"
    ranking_loads
  else
    ended
    [ $SECONDS -lt $end ] && launch
  fi
done

# The last session ends the way a player ends it: 終了, then the farewell box.
if running "$GAME_PID"; then
  deadline=$((SECONDS + 150))
  while running "$GAME_PID" && [ $SECONDS -lt $deadline ]; do
    if farewell_shown; then
      click_at "${FAREWELL_OK[@]}"
      wait_exit "$GAME_PID" 10 && break
    elif [ -z "$(dialogs)" ]; then
      click_bar cmdEXIT
      sleep 1
    else
      answers >/dev/null
    fi
  done
  ended
fi
replays_agree
kinds=""
for k in "${!KIND[@]}"; do kinds+=" $k ${KIND[$k]}"; done
log "ok: $DURATION s, $BURSTS bursts, $INPUTS inputs ($kinds ), $STARTS starts, $EXITS exits" \
  "with status 0, $CLOSES close requests, $ANSWERS answers of the prompt, $LOADS ranking loads," \
  "$REPLAYS runs replayed to their end, no sanitizer report"
