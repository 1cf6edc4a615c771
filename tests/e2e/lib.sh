# Helpers of the end-to-end tests: a private X server, a private copy of the
# program, screenshots, pixel reads, and polling with time limits.
# Sourced by the test scripts; every test runs as
#   bash <test>.sh <path of tomiro> <artefact folder>

set -uo pipefail

E2E_TOMIRO=${1:?path of the tomiro program}
E2E_ARTEFACTS_ROOT=${2:?artefact folder}
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
E2E_ARTEFACTS="$E2E_ARTEFACTS_ROOT/$E2E_NAME"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tomiro-e2e.XXXXXX")
E2E_XVFB_PID=""
E2E_PIDS=()
E2E_STATUS=0  # exit status of the last process waited for

rm -rf "$E2E_ARTEFACTS"
mkdir -p "$E2E_ARTEFACTS"

log() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }

fail() {
  log "FAIL: $*"
  shot "failure" >/dev/null 2>&1 || true
  exit 1
}

cleanup() {
  local pid
  # Only our processes not yet waited for: the number of one reaped long ago
  # may belong to another program by now (another test's game).
  for pid in $(jobs -p); do
    [[ " ${E2E_PIDS[*]} " == *" $pid "* ]] || continue
    # SIGTERM ends a game at its next pump; a game that hangs gets SIGKILL.
    kill "$pid" 2>/dev/null || continue
    wait_exit "$pid" 10 || { kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  done
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  # The games' output stays with the screenshots.
  cp "$E2E_WORK"/*.log "$E2E_ARTEFACTS"/ 2>/dev/null
  rm -rf "$E2E_WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for tool in Xvfb xdpyinfo xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

# start_x WIDTHxHEIGHTxDEPTH [DPI]: an X server of our own on a free display,
# exported as DISPLAY once it answers. Tests run side by side: a display
# counts as ours only when its lock file names our server's process. With a
# DPI the desktop's density is set as desktops set it, the X resource
# Xft.dpi. The server never resets: an X server without -noreset resets when
# its last client leaves, and a game connecting just as the harness's own
# probe leaves is refused (the test would fail by its harness).
start_x() {
  local screen=$1 dpi=${2:-} first=$((90 + RANDOM % 60)) i n deadline owner keep=(-noreset)
  if [ -n "$dpi" ]; then
    command -v xrdb >/dev/null || { echo "missing tool: xrdb"; exit 1; }
  fi
  for i in $(seq 0 69); do
    n=$((90 + (first - 90 + i) % 70))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -dpi 96 -nolisten tcp "${keep[@]}" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ] && running "$E2E_XVFB_PID"; do
      owner=$(tr -dc '0-9' 2>/dev/null <"/tmp/.X$n-lock")
      if [ "$owner" = "$E2E_XVFB_PID" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        if [ -n "$dpi" ]; then
          echo "Xft.dpi: $dpi" | xrdb -nocpp -merge || fail "cannot set Xft.dpi"
          [ "$(xrdb -query | awk '$1 == "Xft.dpi:" { print $2 }')" = "$dpi" ] ||
            fail "Xft.dpi did not stay set"
        fi
        log "X server :$n ($screen${dpi:+, Xft.dpi $dpi})"
        return 0
      fi
      # Another server holds this display: try the next one.
      [ -n "$owner" ] && [ "$owner" != "$E2E_XVFB_PID" ] && break
      sleep 0.1
    done
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
  done
  fail "no X server could be started"
}

# start_wm: a window manager (Openbox) on the X server of start_x, for the
# tests of what a desktop does: frames, another program's window activated.
start_wm() {
  command -v openbox >/dev/null || { echo "missing tool: openbox"; exit 1; }
  openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  local deadline=$((SECONDS + 20))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $deadline ] || fail "the window manager did not start"
    sleep 0.1
  done
  log "window manager: Openbox"
}

# install_copy FOLDER: the program copied into a private folder, so that its
# ranking file lies there and no player's file is touched.
install_copy() {
  mkdir -p "$1"
  cp "$E2E_TOMIRO" "$1/tomiro"
}

# start_game FOLDER LOGNAME: runs FOLDER/tomiro in the background with a
# private temporary folder (the single-instance lock lies there) and the
# settings of GAME_ENV (VAR=VALUE words, none by default) and GAME_SIGNALS
# (env's signal options, as --ignore-signal=HUP; none by default: SIGINT and
# SIGQUIT are then ignored, as for any job a script starts); its process id
# is left in GAME_PID.
GAME_ENV=()
GAME_SIGNALS=()
start_game() {
  local folder=$1 name=$2
  mkdir -p "$E2E_WORK/tmp" "$E2E_WORK/runtime"
  chmod 700 "$E2E_WORK/runtime"
  (
    cd "$folder" || exit 1
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
    exec env "${GAME_SIGNALS[@]}" QT_QPA_PLATFORM=xcb TMPDIR="$E2E_WORK/tmp" XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
      "${GAME_ENV[@]}" ./tomiro >"$E2E_WORK/$name.log" 2>&1
  ) &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  log "started $name (pid $GAME_PID)"
}

running() { kill -0 "$1" 2>/dev/null; }

# wait_exit PID SECONDS: true once the process has ended (its status in
# E2E_STATUS), false if it still runs at the time limit.
wait_exit() {
  local pid=$1 deadline=$((SECONDS + $2))
  while running "$pid"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
  wait "$pid" 2>/dev/null
  E2E_STATUS=$?
  return 0
}

# shot_name LABEL: the next numbered artefact path for a screenshot.
shot_name() {
  local n
  n=$(find "$E2E_ARTEFACTS" -maxdepth 1 -name '*.png' | wc -l)
  printf '%s/%02d-%s.png' "$E2E_ARTEFACTS" $((n + 1)) "$1"
}

# shot LABEL: a screenshot of the whole screen kept as an artefact; prints its path.
shot() {
  local file
  file=$(shot_name "$1")
  import -window root "$file" 2>/dev/null || return 1
  echo "$file"
}

# pixel FILE X Y: the colour there as RRGGBB.
pixel() {
  local hex
  hex=$(convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null) || return 1
  echo "${hex:0:6}"
}

# pixels_are FILE RRGGBB X1 Y1 [X2 Y2 …]: every point has that colour.
pixels_are() {
  local file=$1 want=$2
  shift 2
  while [ $# -ge 2 ]; do
    [ "$(pixel "$file" "$1" "$2")" = "$want" ] || return 1
    shift 2
  done
}

# wait_pixels LABEL SECONDS RRGGBB X1 Y1 …: polls screenshots until every
# point has the colour; the last screenshot stays as the artefact.
wait_pixels() {
  local label=$1 deadline=$((SECONDS + $2)) file
  shift 2
  while :; do
    file=$(import_probe) || true
    if [ -n "$file" ] && pixels_are "$file" "$@"; then
      mv "$file" "$(shot_name "$label")"
      return 0
    fi
    if [ $SECONDS -ge $deadline ]; then
      [ -n "$file" ] && mv "$file" "$(shot_name "$label-timeout")"
      return 1
    fi
    sleep 0.2
  done
}

import_probe() {
  local file="$E2E_WORK/probe.png"
  import -window root "$file" 2>/dev/null || return 1
  echo "$file"
}


# wait_window TITLE SECONDS: polls until a mapped window has this title and
# prints its id.
wait_window() {
  local title=$1 deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# focus_window TITLE: gives that window the keyboard, as the player would by
# clicking it under a window manager (the test's X server has none).
focus_window() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null
}

window_shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }

# press_until_gone PID KEY SECONDS: presses the key (to whatever window has
# the keyboard) until the process ends; the box may take the keyboard only a
# moment after it appears.
press_until_gone() {
  local pid=$1 key=$2 deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    xdotool key "$key" 2>/dev/null
    wait_exit "$pid" 2 && return 0
  done
  return 1
}

# Screen places in the game's own (logical) pixels; on a screen that shows
# the game at zoom ZOOM each is ZOOM × ZOOM device pixels. The 1024×768
# layout: the play area starts at (112, 109).
ZOOM=1
ORG_X=112
ORG_Y=109

# play_area WIDTH HEIGHT ZOOM: the places of the game on a screen of that
# many device pixels shown at that zoom (centred as the game centres it,
# halves to even).
play_area() {
  ZOOM=$3
  read -r ORG_X ORG_Y < <(awk -v w="$1" -v h="$2" -v z="$3" 'function even(v,  f) {
      f = int(v); if (v - f > 0.5 || (v - f == 0.5 && f % 2 == 1)) f++; return f }
    BEGIN { print even((w / z - 800) / 2), even((h / z - 550) / 2) }')
}

# Where the game's controls stand (PLACE, CENTRE, CLIENT and CORNER; see the
# file), written from the windows' tables into the build folder that holds
# the program, and the rules the scripts count on (CASTS_PER_GAME, PLACES,
# SEARCH_GRANT_CASTS …) beside it.
E2E_PLACES="$(dirname "$E2E_TOMIRO")/places/places.sh"
load_places() {
  [ -f "$E2E_PLACES" ] || fail "no $E2E_PLACES: build the project first"
  source "$E2E_PLACES"
  source "$(dirname "$E2E_PLACES")/rules.sh"
}

# on_play X Y …: points of the play area, as the screen shows them.
on_play() {
  local out=()
  while [ $# -ge 2 ]; do
    out+=($((ORG_X + $1)) $((ORG_Y + $2)))
    shift 2
  done
  echo "${out[@]}"
}

# prompt_face: four points of the prompt's red face (play-area pixels), inside
# its raised edges and clear of its caption; the probe looks at the same.
prompt_face() {
  local x y w h
  read -r x y w h <<<"${PLACE[Form1.chkCOMENT]}"
  echo $((x + 5)) $((y + 5)) $((x + w - 9)) $((y + 5)) $((x + 5)) $((y + h - 6)) \
    $((x + w - 9)) $((y + h - 6))
}

# How much the dialogs grow on this desktop (1 at 96 dpi): GROW, and a length
# or a control's place grown so (by the way its table says it grows).
GROW=1
grown() { awk -v v="$1" -v s="$GROW" 'BEGIN { v *= s; f = int(v); if (v - f >= 0.5) f++; print f }'; }
grown_place() {  # NAME: "x y w h"
  local x y w h
  read -r x y w h <<<"${PLACE[$1]}"
  case ${GROWS[$1]} in
    all) echo "$(grown "$x") $(grown "$y") $(grown "$w") $(grown "$h")" ;;
    size) echo "$x $y $(grown "$w") $(grown "$h")" ;;
    *) echo "$x $y $w $h" ;;
  esac
}
grown_centre() {  # NAME: "x y"
  local x y w h
  read -r x y w h < <(grown_place "$1")
  echo $((x + w / 2)) $((y + h / 2))
}

# farewell_face, farewell_ok: points of the farewell box on the screen: two of
# its red face at its OK's middle row, left of the icon and right of the OK,
# and the OK's centre.
farewell_client() {  # the box's client area on the screen: its corner and a 3-pixel frame
  local x y
  read -r x y <<<"${CORNER[Form5]}"
  on_play $((x + 3)) $((y + 3))
}
farewell_face() {
  local cx cy w ix ox ow oy
  read -r cx cy < <(farewell_client)
  w=$(grown "${CLIENT[Form5]% *}")
  read -r ix _ < <(grown_place Form5.Image1)
  read -r ox _ ow _ < <(grown_place Form5.Command1)
  read -r _ oy < <(grown_centre Form5.Command1)
  echo $((cx + ix / 2)) $((cy + oy)) $((cx + (ox + ow + w) / 2)) $((cy + oy))
}
farewell_ok() {
  local cx cy x y
  read -r cx cy < <(farewell_client)
  read -r x y < <(grown_centre Form5.Command1)
  echo $((cx + x)) $((cy + y))
}

# xdo ARGS…: xdotool with the point of every mousemove in the game's pixels.
xdo() {
  local args=()
  while [ $# -gt 0 ]; do
    if [ "$1" = mousemove ] && [ $# -ge 3 ]; then
      args+=(mousemove $(($2 * ZOOM)) $(($3 * ZOOM)))
      shift 3
    else
      args+=("$1")
      shift
    fi
  done
  xdotool "${args[@]}"
}

# record_run NAME SECONDS [play]: a run of the program on the X server of
# start_x, journaled: its start, with "play" a new game and a few swings of
# the rod, SECONDS at the prompt, then the exit through the farewell box
# (Esc, Enter). The run's journal is copied to the artefacts (fresh seeds for
# tests/fuzz/journal-corpus) and its path is left in RUN_JOURNAL; the run's
# own folder is removed.
record_run() {
  local name=$1 seconds=$2 play=${3:-} folder="$E2E_WORK/record-$1" pid face
  load_places
  install_copy "$folder"
  start_game "$folder" "record-$name"
  pid=$GAME_PID
  face=($(on_play $(prompt_face)))
  wait_pixels "$name-prompt" 30 FF0000 "${face[@]}" || fail "$name: the prompt did not appear"
  if [ "$play" = play ]; then
    read -r x y <<<"${CENTRE[Form1.chkCOMENT]}"
    xdotool mousemove $((ORG_X + x)) $((ORG_Y + y)) click 1
    sleep 1
    read -r x y <<<"${CENTRE[Form1.picP]}"
    for _ in 1 2 3; do
      xdotool mousemove $((ORG_X + x)) $((ORG_Y + y)) click 1
      sleep 2.5
    done
  fi
  sleep "$seconds"
  xdotool key Escape
  wait_pixels "$name-farewell" 20 FF0000 $(farewell_face) || fail "$name: Esc did not bring the farewell box"
  xdotool key Return
  wait_exit "$pid" 20 || fail "$name: Enter did not end the run"
  [ "$E2E_STATUS" = 0 ] || fail "$name: exit status $E2E_STATUS"
  local journals=("$folder"/journal/*.journal)
  [ ${#journals[@]} = 1 ] && [ -f "${journals[0]}" ] || fail "$name: not one journal: ${journals[*]}"
  RUN_JOURNAL="$E2E_WORK/$name.journal"
  cp "${journals[0]}" "$RUN_JOURNAL"
  cp "$RUN_JOURNAL" "$E2E_ARTEFACTS/$name.journal"
  rm -rf "$folder"
}
