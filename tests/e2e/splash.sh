#!/usr/bin/env bash
# The splash is on the screen for its second before the main window appears,
# also when the X server is busy: eight starts watched by the probe, which
# reads the screen continuously and so keeps the server busy itself.
#
#   bash splash.sh <tomiro> <artefact folder> <tomiro_xprobe>
source "$(dirname "$0")/lib.sh"
load_places
PROBE=${3:?path of tomiro_xprobe}

start_x 1024x768x24
install_copy "$E2E_WORK/game"
mkdir -p "$E2E_WORK/tmp" "$E2E_WORK/runtime"
chmod 700 "$E2E_WORK/runtime"

# The whole screen (grabbing all of it is what keeps the server busy) and the
# top left of the prompt button, which shows red once the main window is up;
# the point lies above the splash, which never hides it.
region=(0 0 1024 768)
prompt=($(on_play $(prompt_face | cut -d' ' -f1-2)))
for start in 1 2 3 4 5 6 7 8; do
  out=$(cd "$E2E_WORK/game" && "$PROBE" startup 1500 30000 "${region[@]}" "${prompt[@]}" FF0000 -- \
    env QT_QPA_PLATFORM=xcb TMPDIR="$E2E_WORK/tmp" XDG_RUNTIME_DIR="$E2E_WORK/runtime" ./tomiro)
  pid=$(sed -n 's/^pid=//p' <<<"$out")
  [ -n "$pid" ] && E2E_PIDS+=("$pid")
  splash=$(sed -n 's/^first_change_ms=//p' <<<"$out")
  main=$(sed -n 's/^shown_ms=//p' <<<"$out")
  log "start $start: first change at ${splash:-?} ms, prompt at ${main:-?} ms"
  [[ $splash =~ ^[0-9.]+$ && $main =~ ^[0-9.]+$ ]] || fail "start $start: nothing seen ($out)"
  # The program sleeps a full second after painting the splash; the margin
  # only absorbs the server's own delay in showing it.
  awk -v s="$splash" -v m="$main" 'BEGIN { exit !(m - s >= 800) }' ||
    fail "start $start: the splash was not on the screen for its second"
  kill "$pid" 2>/dev/null
  wait_exit "$pid" 10 || kill -9 "$pid" 2>/dev/null
done
log "ok"
