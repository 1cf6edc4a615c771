#!/usr/bin/env bash
# Runs every benchmark of the game in one go and prints the figures side by
# side with their goals: frame cost and simulation speed on the simulation;
# start-up, idle CPU, animation CPU and peak memory of the real program on a
# private Xvfb server, each against its yardstick measured in the same run.
#
#   bash tools/bench.sh [build dir] [--program]   (default: $TOMIRO_BUILD_DIR or build)
#
# --program measures only the real program (start-up, CPU, memory). The
# memory table (tools/memory_map.sh: where every MiB of the game and of the
# bare window goes) is printed at the end and kept in <build>/bench-memory.md.
#
# TOMIRO_BENCH_CONFIG=<folder> starts every program with that settings folder
# (XDG_CONFIG_HOME; e.g. tomiro/tomiro.conf with sound=off), else an empty one.
#
# TOMIRO_BENCH_BEFORE=<another tomiro> measures that program too for the
# swing rows, in the same run, as their yardstick (e.g. a build of an older
# commit, to show a change before and after).
#
# Figures are never pass/fail; the script fails only when it cannot measure.
# Screenshots of the real-program runs stay in <build>/bench-artifacts/.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-${TOMIRO_BUILD_DIR:-build}}
program_only=0
[ "${2:-}" = --program ] && program_only=1
build=$(cd "$build" 2>/dev/null && pwd) || { echo "no build folder $build (run tools/setup.sh)"; exit 1; }
cmake --build "$build" --target tomiro tomiro_bench tomiro_sim_speed tomiro_bare_window \
  tomiro_xprobe >/dev/null || { echo "build failed"; exit 1; }

results="$build/bench-results.txt"
: >"$results"
rm -rf "$build/bench-memory"
# figure NAME MEASURED YARDSTICK RESULT GOAL: one row of the table.
figure() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$results"; }
say() { printf '[bench] %s\n' "$*" >&2; }

# ------------------------------------------------------------ frame cost
if [ $program_only = 0 ]; then
say "frame cost (Google Benchmark)"
frame=$(QT_QPA_PLATFORM=offscreen "$build/bench/tomiro_bench" --benchmark_min_time=2 2>/dev/null |
  sed 's/\x1b\[[0-9;]*m//g')
echo "$frame" >"$build/bench-frame.txt"
ns() { awk -v n="$1" '$1 == n { print $4 }' <<<"$frame"; }  # CPU time per frame
memcpy_ns=$(ns BM_MemcpyFrame)
fight_ns=$(ns BM_FightFrame)
tick_ns=$(ns BM_FightTick)
delivered_ns=$(ns BM_FightTickDelivered)
journaled_ns=$(ns BM_FightTickJournaled)
if [ -n "$memcpy_ns" ] && [ -n "$fight_ns" ]; then
  figure "frame cost: fight frame" "$(awk -v a="$fight_ns" 'BEGIN{printf "%.1f µs", a/1000}')" \
    "$(awk -v a="$memcpy_ns" 'BEGIN{printf "memcpy of a frame %.1f µs", a/1000}')" \
    "$(awk -v a="$fight_ns" -v b="$memcpy_ns" 'BEGIN{printf "%.2f×", a/b}')" "≤ 2.3×"
  figure "frame cost: game's fight tick" "$(awk -v a="$tick_ns" 'BEGIN{printf "%.1f µs", a/1000}')" \
    "(same memcpy)" "$(awk -v a="$tick_ns" -v b="$memcpy_ns" 'BEGIN{printf "%.2f×", a/b}')" "≤ 2.3×"
else
  figure "frame cost" "not measured" "" "" "≤ 2.3×"
fi
if [ -n "$delivered_ns" ] && [ -n "$journaled_ns" ]; then
  figure "frame cost: the journal's share of a fight tick" \
    "$(awk -v a="$journaled_ns" -v b="$delivered_ns" 'BEGIN{printf "%+.1f µs (%.1f µs journaled)", (a-b)/1000, a/1000}')" \
    "$(awk -v b="$delivered_ns" 'BEGIN{printf "the tick delivered without it %.1f µs", b/1000}')" \
    "$(awk -v a="$journaled_ns" -v b="$delivered_ns" 'BEGIN{printf "%+.1f %%", (a-b)/b*100}')" "not measurable"
fi

# ------------------------------------------------------------ simulation speed
say "simulation speed (20 scripted whole games)"
speed=$(QT_QPA_PLATFORM=offscreen "$build/bench/tomiro_sim_speed" 20 2>/dev/null | tail -n 1)
if [[ $speed =~ virtual_s=([0-9.]+)\ real_s=([0-9.]+)\ speed=([0-9]+) ]]; then
  figure "simulation speed" "${BASH_REMATCH[1]} s of play" "in ${BASH_REMATCH[2]} s" \
    "${BASH_REMATCH[3]}× real time" "≥ 1000×"
else
  figure "simulation speed" "not measured" "" "" "≥ 1000×"
fi
fi

# ------------------------------------------------------------ the real program
# In a subshell: the end-to-end helpers own the X server and clean up after it.
(
  set -- "$build/tomiro" "$build/bench-artifacts"
  source "$root/tests/e2e/lib.sh"
  PROBE="$build/bench/tomiro_xprobe"
  source "$root/tests/e2e/whole_game_lib.sh"

  # CPU time of a process's live threads in ms (scheduler statistics, ns).
  cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.1f", s / 1e6 }'
  }
  peak_kb() { awk '/^VmHWM/ { print $2 }' /proc/"$1"/status; }
  now_s() { date +%s.%N; }
  per_cent() { awk -v c="$1" -v t="$2" 'BEGIN { printf "%.2f", c / (t * 1000) * 100 }'; }
  # A private temporary folder for each start: its single-instance lock.
  # The player's settings are never read: a private folder, empty or a copy
  # of TOMIRO_BENCH_CONFIG (tomiro/tomiro.conf inside: the sound off, a window).
  fresh_env() {
    local d
    d=$(mktemp -d "$E2E_WORK/env.XXXXXX")
    mkdir -p "$d/run" "$d/config" && chmod 700 "$d/run"
    [ -n "${TOMIRO_BENCH_CONFIG:-}" ] && cp -r "$TOMIRO_BENCH_CONFIG"/. "$d/config/"
    echo "QT_QPA_PLATFORM=xcb TMPDIR=$d XDG_RUNTIME_DIR=$d/run XDG_CONFIG_HOME=$d/config"
  }
  end_process() {  # PID: ours; asked to stop, then waited for
    kill "$1" 2>/dev/null
    local deadline=$((SECONDS + 10))
    while running "$1" && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
  }

  start_x 1024x768x24
  install_copy "$E2E_WORK/game"

  # -------------------------------------------------- start-up
  say "start-up: exec to the enabled main window, 5 starts"
  median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  times=() splash=()
  for i in 1 2 3 4 5; do
    out=$(cd "$E2E_WORK/game" && "$PROBE" startup 1500 30000 0 0 1024 768 "${PROMPT_FACE[0]}" \
      "${PROMPT_FACE[1]}" FF0000 -- env $(fresh_env) ./tomiro)
    pid=$(sed -n 's/^pid=//p' <<<"$out")
    settled=$(sed -n 's/^settled_ms=//p' <<<"$out")
    first=$(sed -n 's/^first_change_ms=//p' <<<"$out")
    [ -n "$pid" ] && end_process "$pid"
    [[ $settled =~ ^[0-9.]+$ ]] && times+=("$settled")
    [[ $first =~ ^[0-9.]+$ ]] && splash+=("$first")
    say "  start $i: splash at ${first:-?} ms, enabled main window at ${settled:-?} ms"
  done
  # Yardstick: how long Qt itself takes here to show a bare window.
  bare_starts=()
  for i in 1 2 3; do
    out=$("$PROBE" startup 1000 30000 0 0 1024 768 0 0 000000 -- env $(fresh_env) \
      "$build/bench/tomiro_bare_window")
    pid=$(sed -n 's/^pid=//p' <<<"$out")
    settled=$(sed -n 's/^settled_ms=//p' <<<"$out")
    [ -n "$pid" ] && end_process "$pid"
    [[ $settled =~ ^[0-9.]+$ ]] && bare_starts+=("$settled")
  done
  if [ ${#times[@]} -gt 0 ]; then
    m=$(median "${times[@]}") f=$(median "${splash[@]:-0}") b=$(median "${bare_starts[@]:-0}")
    figure "start-up to the enabled main window" "median ${m} ms of ${#times[@]} (splash at ${f} ms)" \
      "the splash's 1000 ms; a bare Qt window shows at ${b} ms" \
      "$(awk -v m="$m" 'BEGIN{printf "%+.0f ms beyond the splash", m - 1000}')" "≤ +150 ms"
  else
    figure "start-up" "not measured" "" "" "≤ +150 ms"
  fi

  # -------------------------------------------------- swing frames on the screen
  # swing_times PROGRAM NAME: 20 swings without a throw (they use no cast) in
  # a new game of PROGRAM; prints the probe's summary lines.
  swing_times() {
    local dir="$E2E_WORK/swing-$2" pid
    mkdir -p "$dir" && cp "$1" "$dir/tomiro"
    start_game "$dir" "swing-$2" >&2
    pid=$GAME_PID
    "$PROBE" wait 30000 FF0000 "${PROMPT_FACE[@]}" >/dev/null || fail "$2 showed no prompt"
    xdotool mousemove "${REST[@]}"
    sleep 0.5
    click_prompt  # 新規ゲーム？
    until_true 10 prompt_shown || fail "$2: no casting prompt"
    sleep 0.5
    click_prompt  # キャスティング
    until_true 10 eval '! prompt_shown' || fail "$2: the prompt stays"
    sleep 1
    "$PROBE" swingtimes 20 "${FIELD[@]}" "${REST_PF[@]}" >"$E2E_WORK/swing-$2.txt"
    shot "swing-$2" >/dev/null
    end_process "$pid"
    cp "$E2E_WORK/swing-$2.txt" "$E2E_ARTEFACTS/"
    grep -E '^(first_frame_ms|frame_delay_ms|frame_interval_ms|reading_gap_ms|incomplete_swings)' \
      "$E2E_WORK/swing-$2.txt"
  }
  # summary_of NAME LINES: "median worst" of that summary line.
  summary_of() { sed -n "s/^$1 median=\([-0-9.]*\) worst=\([-0-9.]*\).*/\1 \2/p" <<<"$2"; }
  say "swing: left release to frame 1 and each frame's drawing to the screen, 20 swings"
  after=$(swing_times "$build/tomiro" game)
  read -r am aw < <(summary_of first_frame_ms "$after")
  read -r dm dw < <(summary_of frame_delay_ms "$after")
  say "  $(tr '\n' ' ' <<<"$after")"
  first_yard="frame 1 is drawn at once" delay_yard="frame k is drawn (k − 1)·100 ms after the release"
  if [ -n "${TOMIRO_BENCH_BEFORE:-}" ]; then
    say "swing, the same with $TOMIRO_BENCH_BEFORE"
    before=$(swing_times "$TOMIRO_BENCH_BEFORE" before)
    read -r bm bw < <(summary_of first_frame_ms "$before")
    read -r em ew < <(summary_of frame_delay_ms "$before")
    say "  $(tr '\n' ' ' <<<"$before")"
    first_yard="before: median ${bm} ms, worst ${bw} ms"
    delay_yard="before: median ${em} ms, worst ${ew} ms"
  fi
  if [ -n "${am:-}" ]; then
    figure "swing: left release to frame 1 on screen" "median ${am} ms, worst ${aw} ms (20 swings)" \
      "$first_yard" "${am} ms median" "≤ 10 ms median"
    figure "swing: frame drawn to frame on screen" "median ${dm} ms, worst ${dw} ms (340 frames)" \
      "$delay_yard" "${dm} ms median" "≤ 10 ms median"
  else
    figure "swing frames on screen" "not measured" "" "" "≤ 10 ms median"
  fi

  # -------------------------------------------------- idle CPU (the game)
  say "idle CPU: the game at its prompt for 30 s"
  start_game "$E2E_WORK/game" game
  game=$GAME_PID
  "$PROBE" wait 30000 FF0000 "${PROMPT_FACE[@]}" >/dev/null || fail "the game showed no prompt"
  xdotool mousemove "${REST[@]}"
  # Both programs settle for 40 s before their half minute is measured: both
  # do a few ms of one-off work inside Qt some 30 s after they start.
  sleep 40
  c0=$(cpu_ms "$game") t0=$(now_s)
  sleep 30
  c1=$(cpu_ms "$game") t1=$(now_s)
  idle_game=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.1f", b - a }')
  idle_secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')
  shot idle >/dev/null

  # -------------------------------------------------- animation CPU
  say "animation CPU: 30 s of sinking and fighting"
  remember_prompt newgame
  click_prompt
  until_true 10 eval 'prompt_shown && ! prompt_is newgame' || fail "no casting prompt"
  sleep 0.3
  remember_prompt casting
  for attempt in 1 2 3; do
    search || hidden_grant
    [ ${#ZONES[@]} -gt 0 ] || search || true
    if aim=$(choose_aim); then break; fi
    change_place
    aim=""
  done
  start_casting
  if [ -n "$aim" ]; then
    read -r row drop x zw top zh cm <<<"$aim"
    throw "$row" "$drop" || fail "the cast failed on its timing"
  else
    throw 12 || fail "the cast failed on its timing"
  fi
  read -r lx ly <<<"$LURE"
  c0=$(cpu_ms "$game") t0=$(now_s)
  end=$(awk -v t="$t0" 'BEGIN { printf "%.3f", t + 30 }')
  inside() { awk -v n="$(now_s)" -v e="$end" 'BEGIN { exit !(n < e) }'; }
  elapsed() { awk -v a="$t0" -v b="$(now_s)" 'BEGIN { printf "%.0f", b - a }'; }
  phases="sinking"
  # The lure sinks into the zone (or rests on the bottom), then the strike.
  last="" moved=$SECONDS
  while inside; do
    read -r w h bx by < <(lure_box)
    if [ -n "$aim" ] && [[ ${by:-} =~ ^[0-9]+$ ]] && [ "$lx" -ge "$x" ] && [ "$lx" -le $((x + zw - 2)) ] &&
       [ $((240 - by)) -le $((top - 5)) ]; then
      break
    fi
    [ "${by:-}" != "$last" ] && last=${by:-} moved=$SECONDS
    [ $((SECONDS - moved)) -ge 3 ] && break
    sleep 0.1
  done
  phases+=" $(elapsed) s"
  xdotool mousedown 3
  if hooked; then
    xdotool mouseup 3
    phases+=", fight from $(elapsed) s"
    # Pulls on yellow and light blue, as a player does.
    while inside && ! catch_shown && ! prompt_shown; do
      case $(line_colour) in yellow | cyan) xdotool click 1 ;; esac
      sleep 0.1
    done
    if catch_shown; then
      phases+=", catch window from $(elapsed) s"
      sleep 1.5
      inside && click_at "${CATCH_OK[@]}"
    elif prompt_shown; then
      phases+=", the bass ran off at $(elapsed) s"
    fi
  else
    # Nothing to strike: the reel-in instead.
    phases+=", no fight reached: reel-in from $(elapsed) s"
    until_true 60 eval '! inside || prompt_shown' || true
    xdotool mouseup 3
  fi
  # The rest of the half minute: the next cast thrown and sinking.
  if inside && until_true 30 eval '! inside || prompt_shown' && inside; then
    to_ready && inside && {
      start_casting
      phases+=", next cast from $(elapsed) s"
      throw 12 && phases+=", sinking from $(elapsed) s"
    }
  fi
  while inside; do sleep 0.05; done
  c1=$(cpu_ms "$game") t1=$(now_s)
  what=$phases
  shot animation-end >/dev/null
  anim_ms=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.1f", b - a }')
  anim_secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')
  sleep 2
  game_peak=$(peak_kb "$game")
  bash "$root/tools/memory_map.sh" --save "$build/bench-memory/game" "$game"
  end_process "$game"

  # -------------------------------------------------- the bare Qt window
  say "yardstick: a bare full-screen Qt window with one button, 30 s"
  (exec env $(fresh_env) "$build/bench/tomiro_bare_window" >"$E2E_WORK/bare.log" 2>&1) &
  bare=$!
  E2E_PIDS+=("$bare")
  sleep 40
  shot bare-window >/dev/null
  b0=$(cpu_ms "$bare") s0=$(now_s)
  sleep 30
  b1=$(cpu_ms "$bare") s1=$(now_s)
  idle_bare=$(awk -v a="$b0" -v b="$b1" 'BEGIN { printf "%.1f", b - a }')
  bare_secs=$(awk -v a="$s0" -v b="$s1" 'BEGIN { printf "%.1f", b - a }')
  bare_peak=$(peak_kb "$bare")
  bash "$root/tools/memory_map.sh" --save "$build/bench-memory/bare" "$bare"
  end_process "$bare"

  figure "idle CPU at the prompt" "game ${idle_game} ms in ${idle_secs} s" \
    "bare window ${idle_bare} ms in ${bare_secs} s" \
    "$(awk -v g="$idle_game" -v b="$idle_bare" 'BEGIN{printf "%+.1f ms", g - b}')" "no more than the bare window"
  figure "animation CPU" "${anim_ms} ms in ${anim_secs} s" "$what" \
    "$(per_cent "$anim_ms" "$anim_secs") % of one core" "< 1 %"
  figure "peak memory (VmHWM)" "game $((game_peak / 1024)) MiB" "bare window $((bare_peak / 1024)) MiB" \
    "$(awk -v g="$game_peak" -v b="$bare_peak" 'BEGIN{printf "%.2f×", g / b}')" "≤ 1.5×"
)

# ------------------------------------------------------------ the table
echo
echo "Figures ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date '+%Y-%m-%d %H:%M'))"
{
  printf 'figure\tmeasured\tyardstick\tresult\tgoal\n'
  cat "$results"
} | column -t -s $'\t'

if [ -d "$build/bench-memory/game" ] && [ -d "$build/bench-memory/bare" ]; then
  echo
  echo "Memory by mapping: the game after its animation run, the bare window after its idle half minute"
  bash "$root/tools/memory_map.sh" game="$build/bench-memory/game" "bare window=$build/bench-memory/bare" |
    tee "$build/bench-memory.md"
fi
