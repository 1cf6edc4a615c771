#!/usr/bin/env bash
# The installed game: `cmake --install` into a staging folder gives the
# program in the games folder, a valid desktop entry and AppStream file, the
# icons, the manual page and the documents. Started the way the menu entry
# says, from its read-only folder, by ordinary players with private homes on
# one X server:
# - the first start writes a fresh ranking into the player's data folder and
#   nothing beside the program;
# - the next start reads it without a word, and so does a start with a
#   ranking that holds a registered name (written by the game's own code);
# - a second player's game is not refused while the first one's runs, and
#   gets a ranking of its own.
#   bash installed.sh <tomiro> <artefact folder> <build folder> <ranking maker>
source "$(dirname "$0")/lib.sh"
load_places
# The staged games folder is made read-only below: writable again before the
# work folder goes.
trap 'chmod -R u+w "$E2E_WORK" 2>/dev/null; cleanup' EXIT
build=${3:?build folder}
maker=${4:?ranking maker}

for tool in cmake desktop-file-validate appstreamcli setpriv; do
  command -v "$tool" >/dev/null || fail "missing tool: $tool"
done

# ------------------------------------------------------------ the install
stage="$E2E_WORK/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$E2E_WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$E2E_WORK/install.log")"
(cd "$stage" && find . | sort) >"$E2E_ARTEFACTS/installed-files.txt"

desktop=$(find "$stage/usr/share/applications" -name '*.desktop')
metainfo=$(find "$stage/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(wc -w <<<"$desktop")" = 1 ] || fail "not one desktop entry: $desktop"
[ "$(wc -w <<<"$metainfo")" = 1 ] || fail "not one AppStream file: $metainfo"
id=$(basename "$desktop" .desktop)
[ "$(basename "$metainfo" .metainfo.xml)" = "$id" ] || fail "the AppStream file is not named after $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream file does not launch $id.desktop"

desktop-file-validate "$desktop" >"$E2E_ARTEFACTS/desktop-file-validate.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$E2E_ARTEFACTS/desktop-file-validate.txt")"
appstreamcli validate --no-net "$metainfo" >"$E2E_ARTEFACTS/appstreamcli.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$E2E_ARTEFACTS/appstreamcli.txt")"

# The entry: a game, named in English and Japanese, its icon at every size.
entry() { sed -n "s/^$1=//p" "$desktop"; }
entry Categories | grep -q '\(^\|;\)Game;' || fail "the entry is not in the Game category"
[ "$(entry 'Name\[ja\]')" = "BASS fishing in 富見湖" ] || fail "Japanese name: $(entry 'Name\[ja\]')"
[ -n "$(entry Name)" ] || fail "no English name"
icon=$(entry Icon)
for size in 16 32 48 64 128 256; do
  png="$stage/usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] || fail "no ${size}px icon $png"
done
[ -s "$stage/usr/share/man/man6/tomiro.6.gz" ] || fail "no manual page in section 6"
zcat "$stage/usr/share/man/man6/tomiro.6.gz" | grep -q '^\.TH TOMIRO 6' || fail "the manual page is not for section 6"
for doc in copyright changelog.gz; do
  [ -s "$stage/usr/share/doc/tomiro/$doc" ] || fail "no $doc in the package documents"
done

# The menu runs Exec through the PATH, where /usr/games is.
command=$(entry Exec)
[ -x "$stage/usr/games/$command" ] || fail "Exec=$command is not a program in /usr/games"
games="$stage/usr/games"
# The folder belongs to the system: nobody but root may write there, and the
# game must not write there even as root (the bits count, not the power).
chmod 555 "$games"
chmod 755 "$E2E_WORK"

# ------------------------------------------------------------ the players
start_x 1024x768x24
shared_tmp="$E2E_WORK/tmp"  # the machine's shared temporary folder
mkdir -p "$shared_tmp"
chmod 1777 "$shared_tmp"

# Ordinary users. Without root the test runs as its own user, and the second
# player cannot be someone else.
if [ "$(id -u)" = 0 ]; then
  players=("65534:65534")  # nobody
  for uid in $(seq 60001 60999); do
    getent passwd "$uid" >/dev/null || { players+=("$uid:$uid"); break; }
  done
else
  players=("$(id -u):$(id -g)")
  log "not root: the second player's check needs another user and is left out"
fi

# player_home N: the private home of player N, owned by that user.
player_home() { echo "$E2E_WORK/home-$1"; }
for n in "${!players[@]}"; do
  home=$(player_home "$n")
  mkdir -p "$home" "$E2E_WORK/run-$n"
  chmod 700 "$home" "$E2E_WORK/run-$n"
  [ "$(id -u)" = 0 ] && chown "${players[$n]}" "$home" "$E2E_WORK/run-$n"
done
ranking_of() { echo "$(player_home "$1")/.local/share/tomiro/tomiro.dat"; }

# play N LOGNAME: player N starts the game as the menu does; pid in GAME_PID.
play() {
  local n=$1 uid=${players[$1]%%:*} gid=${players[$1]##*:}
  local as=()
  [ "$(id -u)" = 0 ] && as=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
  (
    cd / || exit 1
    exec "${as[@]}" env -i PATH="$games:/usr/bin:/bin" HOME="$(player_home "$n")" \
      XDG_RUNTIME_DIR="$E2E_WORK/run-$n" TMPDIR="$shared_tmp" DISPLAY="$DISPLAY" \
      LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$command" >"$E2E_WORK/$2.log" 2>&1
  ) &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  log "player $n (${players[$n]}) started $2 (pid $GAME_PID)"
}

prompt=($(on_play $(prompt_face)))
box=($(farewell_face))

# no_box: neither a warning nor an error box of the game is on the screen.
no_box() {
  local title
  for title in "警告！" "BASS fishing in 富見湖"; do
    window_shown "$title" && { shot "unexpected-box" >/dev/null; return 1; }
  done
  return 0
}

# leave PID: Esc on that game's main window, then the farewell box's OK.
leave() {
  local id
  id=$(xdotool search --all --onlyvisible --pid "$1" --name '^バス・フィッシング$' 2>/dev/null | head -n 1)
  [ -n "$id" ] || fail "no main window of pid $1"
  xdotool windowraise "$id" 2>/dev/null
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key Escape
  wait_pixels "farewell-$1" 20 FF0000 "${box[@]}" || fail "Esc brought no farewell box (pid $1)"
  xdotool mousemove $(farewell_ok) click 1
  wait_exit "$1" 20 || fail "pid $1 still runs after the farewell box's OK"
  [ "$E2E_STATUS" = 0 ] || fail "pid $1 ended with status $E2E_STATUS"
}

# genuine FILE: six CR LF lines, read-only, private folders on the way.
genuine() {
  [ -f "$1" ] && [ "$(stat -c %a "$1")" = 444 ] && [ "$(tr -cd '\n' <"$1" | wc -c)" = 6 ] &&
    [ "$(stat -c %a "$(dirname "$1")")" = 700 ]
}

# First start of player 0: a fresh ranking in the data folder.
play 0 first
a=$GAME_PID
wait_pixels first-running 30 FF0000 "${prompt[@]}" || fail "player 0's game did not start"
no_box || fail "a box at player 0's first start"
ranking=$(ranking_of 0)
genuine "$ranking" || fail "no fresh ranking in $ranking: $(ls -la "$(dirname "$ranking")" 2>&1)"
[ "$(stat -c %u "$ranking")" = "${players[0]%%:*}" ] || fail "the ranking is not the player's own"
head -n 1 "$ranking" | grep -q '^0,"- - -"' || fail "not a fresh ranking: $(head -n 1 "$ranking")"
[ "$(ls -A "$games")" = tomiro ] || fail "files beside the installed program: $(ls -A "$games")"

# A second player on the same X server, the first one's game still running.
if [ "${#players[@]}" -gt 1 ]; then
  play 1 second-player
  b=$GAME_PID
  deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ] && running "$b"; do
    [ -n "$(xdotool search --all --onlyvisible --pid "$b" --name '^バス・フィッシング$' 2>/dev/null)" ] && break
    window_shown "警告！" && break
    sleep 0.2
  done
  window_shown "警告！" && { shot refused >/dev/null; fail "the second player was told the game runs already"; }
  running "$b" || fail "the second player's game ended by itself"
  # Its start-up writes its own ranking (the first player's prompt is on the
  # screen already, so that says nothing).
  deadline=$((SECONDS + 30))
  until genuine "$(ranking_of 1)" || [ $SECONDS -ge $deadline ]; do sleep 0.2; done
  genuine "$(ranking_of 1)" || fail "the second player has no ranking of their own"
  # The splash gone: the start-up is over.
  deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ] && [ "$(xdotool search --onlyvisible --pid "$b" 2>/dev/null | wc -l)" != 1 ]; do
    sleep 0.2
  done
  wait_pixels second-player-running 30 FF0000 "${prompt[@]}" || fail "the second player's game did not start"
  window_shown "警告！" && fail "the second player was told the game runs already"
  leave "$b"
  running "$a" || fail "player 0's game ended with the second player's"
fi
leave "$a"

# Its journal lies beside the ranking, the player's alone, and replays.
journals="$(dirname "$ranking")/journal"
journal=$(find "$journals" -name '*.journal' 2>/dev/null | head -n 1)
[ -n "$journal" ] || fail "no journal in $journals: $(ls -la "$(dirname "$ranking")" 2>&1)"
[ "$(stat -c '%a %u' "$journals")" = "700 ${players[0]%%:*}" ] &&
  [ "$(stat -c '%a %u' "$journal")" = "600 ${players[0]%%:*}" ] ||
  fail "the journal is not the player's alone: $(stat -c '%A %U' "$journals" "$journal")"
"$games/$command" --replay "$journal" >"$E2E_WORK/replay.out" 2>"$E2E_WORK/replay.err" ||
  fail "the journal of the installed game does not replay: $(cat "$E2E_WORK/replay.err")"

# The next start reads the ranking it wrote, without a word.
before=$(stat -c '%Y %a' "$ranking"; md5sum <"$ranking")
play 0 restart
a=$GAME_PID
wait_pixels restart-running 30 FF0000 "${prompt[@]}" || fail "the restart did not come up"
sleep 1
no_box || fail "a box at the restart"
[ "$(stat -c '%Y %a' "$ranking"; md5sum <"$ranking")" = "$before" ] || fail "the restart rewrote the ranking"
leave "$a"

# A ranking with a registered name, written by the game's own code, survives
# a start untouched: a file that failed any check would be replaced.
made="$E2E_WORK/made"
mkdir -p "$made"
name=$("$maker" "$made" 345 tomi) || fail "the ranking maker failed"
[ "$name" = TOMI ] || fail "the maker registered '$name'"
cp -p "$made/tomiro.dat" "$ranking"
[ "$(id -u)" = 0 ] && chown "${players[0]}" "$ranking"
head -n 1 "$ranking" | grep -q '^345,"TOMI"' || fail "the made ranking is not as expected: $(head -n 1 "$ranking")"
before=$(stat -c '%Y %a' "$ranking"; md5sum <"$ranking")
play 0 with-a-name
a=$GAME_PID
wait_pixels with-a-name-running 30 FF0000 "${prompt[@]}" || fail "the start with a name did not come up"
sleep 1
no_box || fail "a box at the start with a registered name"
[ "$(stat -c '%Y %a' "$ranking"; md5sum <"$ranking")" = "$before" ] || fail "the ranking with a name was replaced"
leave "$a"
[ "$(ls -A "$games")" = tomiro ] || fail "files beside the installed program: $(ls -A "$games")"
chmod 755 "$games"
log "ok"
