#!/usr/bin/env bash
# The command line: --help and --version print and end with status 0 without
# a window, even with no display at all; anything else is refused with one
# line on standard error and status 2. --replay plays a journal without any
# display: a journal of the real program gives its casts and total (status
# 0), a file that is no journal or of another format one line and status 2.
# Nothing is written meanwhile.
# A journal is a file a stranger hands over: a pipe, a device or a folder is
# refused at once, and no byte of a journal reaches the terminal unescaped.
#   bash command_line.sh <tomiro> <artefact folder> <version> <journal maker>
source "$(dirname "$0")/lib.sh"
version=${3:?version}
maker=${4:?journal maker}

# A real run to replay, recorded first on an X server of its own; its lock
# and sound server's files are cleared, as nothing below may make any.
start_x 1024x768x24
record_run start_and_exit 1
RECORDED=$RUN_JOURNAL
rm -rf "$E2E_WORK/tmp" "$E2E_WORK/runtime"

install_copy "$E2E_WORK/game"
mkdir -p "$E2E_WORK/tmp" "$E2E_WORK/runtime"
chmod 700 "$E2E_WORK/runtime"

# run ARGS…: the copy with no display of any kind; output in out/err, status in status.
run() {
  (
    cd "$E2E_WORK/game" || exit 99
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    exec env TMPDIR="$E2E_WORK/tmp" XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
      timeout 20 ./tomiro "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
  )
  status=$?
  cp "$E2E_WORK/out" "$E2E_ARTEFACTS/out-$*.txt" 2>/dev/null
  cp "$E2E_WORK/err" "$E2E_ARTEFACTS/err-$*.txt" 2>/dev/null
}

for option in --help -h; do
  run "$option"
  [ "$status" = 0 ] || fail "$option: status $status, expected 0 ($(cat "$E2E_WORK/err"))"
  head -n 1 "$E2E_WORK/out" | grep -qx 'Usage: tomiro \[options\]' || fail "$option: no usage line"
  grep -q -- '--version' "$E2E_WORK/out" || fail "$option: the options are not listed"
  [ ! -s "$E2E_WORK/err" ] || fail "$option: wrote to standard error: $(cat "$E2E_WORK/err")"
done

for option in --version -v; do
  run "$option"
  [ "$status" = 0 ] || fail "$option: status $status, expected 0"
  [ "$(cat "$E2E_WORK/out")" = "tomiro $version" ] || fail "$option printed: $(cat "$E2E_WORK/out")"
  [ ! -s "$E2E_WORK/err" ] || fail "$option: wrote to standard error"
done

# Unknown options and stray arguments, also beside a known option.
for args in "--frobnicate" "-x" "--help --frobnicate" "lake" "-- lake"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] || fail "'$args': status $status, expected 2"
  [ ! -s "$E2E_WORK/out" ] || fail "'$args': wrote to standard output"
  [ "$(wc -l <"$E2E_WORK/err")" = 1 ] || fail "'$args': not one line on standard error: $(cat "$E2E_WORK/err")"
  grep -q '^tomiro: ' "$E2E_WORK/err" || fail "'$args': the line does not name the program"
  word=${args##* }
  word=${word##*-}
  grep -q -- "'$word'" "$E2E_WORK/err" || fail "'$args': the line does not name '$word'"
done

# Replays: a real run (a start and the exit through the farewell box, made
# on an X server of its own), then what is no journal of this program.
cp "$RECORDED" "$E2E_WORK/run.journal"
run --replay "$E2E_WORK/run.journal"
[ "$status" = 0 ] || fail "--replay of a run: status $status ($(cat "$E2E_WORK/err"))"
[ "$(cat "$E2E_WORK/out")" = "total 0" ] || fail "--replay of a run printed: $(cat "$E2E_WORK/out")"
[ ! -s "$E2E_WORK/err" ] || fail "--replay of a run wrote to standard error: $(cat "$E2E_WORK/err")"
printf '0,"- - -"\r\n' >"$E2E_WORK/ranking.journal"
printf 'tomiro journal 99\ngame 9.9\n' >"$E2E_WORK/future.journal"
for name in ranking future missing; do
  run --replay "$E2E_WORK/$name.journal"
  [ "$status" = 2 ] || fail "--replay of $name: status $status, expected 2"
  [ ! -s "$E2E_WORK/out" ] || fail "--replay of $name: wrote to standard output"
  [ "$(wc -l <"$E2E_WORK/err")" = 1 ] || fail "--replay of $name: not one line: $(cat "$E2E_WORK/err")"
  grep -q "^tomiro: .*$name.journal: " "$E2E_WORK/err" || fail "--replay of $name: $(cat "$E2E_WORK/err")"
done
# What is no plain file: at once (no writer ever opens the pipe), one line.
mkfifo "$E2E_WORK/pipe.journal"
mkdir "$E2E_WORK/folder.journal"
for target in "$E2E_WORK/pipe.journal" /dev/zero "$E2E_WORK/folder.journal"; do
  run --replay "$target"
  [ "$status" = 2 ] || fail "--replay of $target: status $status, expected 2"
  [ ! -s "$E2E_WORK/out" ] || fail "--replay of $target: wrote to standard output"
  [ "$(wc -l <"$E2E_WORK/err")" = 1 ] || fail "--replay of $target: not one line: $(cat "$E2E_WORK/err")"
done
rm -r "$E2E_WORK/pipe.journal" "$E2E_WORK/folder.journal"

# Names and versions full of escape sequences: the departure names them,
# escaped; another build's journal says so.
"$maker" escapes "$E2E_WORK/escapes.journal" || fail "the journal maker failed"
"$maker" other-build "$E2E_WORK/other.journal" || fail "the journal maker failed"
for name in escapes other; do
  run --replay "$E2E_WORK/$name.journal"
  [ "$status" = 1 ] || fail "--replay of $name: status $status, expected 1 ($(cat "$E2E_WORK/err"))"
  [ "$(wc -l <"$E2E_WORK/err")" = 1 ] || fail "--replay of $name: not one line: $(cat "$E2E_WORK/err")"
  grep -q "departure at record" "$E2E_WORK/err" || fail "--replay of $name: $(cat "$E2E_WORK/err")"
  # No control character but the line's end, no byte that is no UTF-8.
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$E2E_WORK/err" "$E2E_WORK/out" ||
    ! iconv -f UTF-8 -t UTF-8 "$E2E_WORK/err" >/dev/null 2>&1 ||
    LC_ALL=C grep -q $'\xc2\x9b' "$E2E_WORK/err"; then
    fail "--replay of $name: raw bytes of the journal reached the terminal: $(od -c "$E2E_WORK/err" | head)"
  fi
  cp "$E2E_WORK/err" "$E2E_WORK/err.$name"
done
grep -qF 'Form1.\x1B[2J\xC2\x9B31m\xFF\xFE' "$E2E_WORK/err.escapes" ||
  fail "the name is not shown escaped: $(cat "$E2E_WORK/err.escapes")"
grep -qF "another build (game 0.0-other\\x1B[2J), this is game $version" "$E2E_WORK/err.other" ||
  fail "another build's journal does not say so: $(cat "$E2E_WORK/err.other")"

run --watch
[ "$status" = 2 ] && grep -q "'watch'" "$E2E_WORK/err" || fail "--watch alone: status $status"
rm "$E2E_WORK"/*.journal

# None of this touched the ranking or took the lock.
made=$(find "$E2E_WORK/runtime" "$E2E_WORK/tmp" -mindepth 1)
[ -z "$made" ] || fail "a lock was made: $made"
[ "$(ls -A "$E2E_WORK/game")" = tomiro ] || fail "files appeared beside the program: $(ls -A "$E2E_WORK/game")"
log "ok"
