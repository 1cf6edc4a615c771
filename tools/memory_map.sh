#!/usr/bin/env bash
# Where the memory of running programs goes: Rss and Pss of every mapping in
# /proc/PID/smaps, added up by group (Qt's libraries, Qt Multimedia and the
# sound libraries, fonts, the program with its embedded resources, the heap,
# anonymous blocks, memory shared with the X server, other libraries), with
# VmRSS and VmHWM; one column pair per process, side by side.
#
#   bash tools/memory_map.sh NAME=PID [NAME=PID …]      (MiB, a Markdown table)
#   bash tools/memory_map.sh --detail PID               (every mapping, largest first)
#   bash tools/memory_map.sh --save DIR PID             (keeps smaps and status for later)
#
# NAME=DIR instead of NAME=PID reads what --save kept, so that processes that
# never ran at the same time stand side by side.
#
# tools/bench.sh calls it on the game after its animation run and on the bare
# window after its idle half minute.
set -uo pipefail

group_of='
function group(path, perms) {
  if (path ~ /libQt6(Multimedia|Network)/ || path ~ /plugins\/multimedia\// ||
      path ~ /lib(pulse|pulsecommon|sndfile|FLAC|vorbis|vorbisenc|ogg|opus|mpg123|mp3lame|asyncns|apparmor|gssapi|krb5|k5crypto|kadm|gstreamer|gst|pipewire|spa|wrap|soxr|speex|samplerate)[-.0-9_a-z]*\.so/ ||
      path ~ /\/pulse/)
    return "Qt Multimedia, Qt Network and the sound libraries (PulseAudio …)"
  if (path ~ /libQt6/ || path ~ /qt6\/plugins\//) return "Qt core, gui, widgets and its plugins"
  if (path ~ /\.(ttf|otf|ttc|pcf|pfb)(\.gz)?$/ || path ~ /fontconfig/ || path ~ /lib(freetype|harfbuzz|graphite2)/)
    return "fonts: files, fontconfig caches, freetype/harfbuzz"
  if (path == prog) return "the program with its embedded pictures, sounds and texts"
  if (path == "[heap]") return "heap (brk)"
  if (path ~ /^\/SYSV/ || path ~ /^\/dev\/shm\// || path ~ /^\/memfd:/) return "memory shared with the X server (window backing store)"
  if (path == "") return "anonymous blocks (large allocations: surfaces, decoded pictures; thread arenas)"
  if (path ~ /^\[stack/) return "stacks, vdso and the like"
  if (path ~ /^\[/) return "stacks, vdso and the like"
  if (path ~ /\.so/) return "other libraries (libc, libstdc++, X11/xcb, ICU, glib, …)"
  return "other files (locale, caches)"
}'

if [ "${1:-}" = --save ]; then
  mkdir -p "$2" && cp "/proc/$3/smaps" "/proc/$3/status" "$2/" && readlink "/proc/$3/exe" >"$2/exe"
  exit
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# source PID|DIR: the folder to read smaps, status and exe from.
source_of() {
  if [ -d "$1" ]; then echo "$1"; return; fi
  [ -r "/proc/$1/smaps" ] || return 1
  local d
  d=$(mktemp -d "$work/proc.XXXXXX")
  cp "/proc/$1/smaps" "/proc/$1/status" "$d/" && readlink "/proc/$1/exe" >"$d/exe"
  echo "$d"
}

if [ "${1:-}" = --detail ]; then
  src=$(source_of "$2") || { echo "no process $2"; exit 1; }
  prog=$(cat "$src/exe")
  awk -v prog="$prog" "$group_of"'
    /^[0-9a-f]+-[0-9a-f]+ / { path = ""; for (i = 6; i <= NF; i++) path = path (i > 6 ? " " : "") $i; next }
    /^Rss:/ { rss[path] += $2 }
    /^Pss:/ { pss[path] += $2 }
    END { for (p in rss) if (rss[p] > 0) printf "%8d %8d  %-55s %s\n", rss[p], pss[p], (p == "" ? "[anon]" : p), group(p) }
  ' "$src/smaps" | sort -rn | awk 'BEGIN { print "  Rss kB   Pss kB  mapping" } { print }'
  exit 0
fi

[ $# -ge 1 ] || { echo "usage: memory_map.sh NAME=PID [NAME=PID …] | --detail PID"; exit 2; }
names=() files=()
for arg in "$@"; do
  name=${arg%%=*} pid=${arg#*=}
  src=$(source_of "$pid") || { echo "no process $pid"; exit 1; }
  prog=$(cat "$src/exe")
  awk -v prog="$prog" "$group_of"'
    /^[0-9a-f]+-[0-9a-f]+ / { path = ""; for (i = 6; i <= NF; i++) path = path (i > 6 ? " " : "") $i; g = group(path, $2); next }
    /^Rss:/ { rss[g] += $2 }
    /^Pss:/ { pss[g] += $2 }
    END { for (k in rss) printf "%s\t%d\t%d\n", k, rss[k], pss[k] }
  ' "$src/smaps" >"$work/$name.groups"
  awk '/^(VmRSS|VmHWM):/ { printf "%s\t%d\t\n", ($1 == "VmRSS:" ? "total (VmRSS)" : "peak (VmHWM)"), $2 }' \
    "$src/status" >>"$work/$name.groups"
  names+=("$name") files+=("$work/$name.groups")
done

order=("Qt core, gui, widgets and its plugins"
  "Qt Multimedia, Qt Network and the sound libraries (PulseAudio …)"
  "fonts: files, fontconfig caches, freetype/harfbuzz"
  "the program with its embedded pictures, sounds and texts"
  "heap (brk)"
  "anonymous blocks (large allocations: surfaces, decoded pictures; thread arenas)"
  "memory shared with the X server (window backing store)"
  "other libraries (libc, libstdc++, X11/xcb, ICU, glib, …)"
  "other files (locale, caches)"
  "stacks, vdso and the like"
  "total (VmRSS)"
  "peak (VmHWM)")
header="| MiB |" rule="|---|"
for n in "${names[@]}"; do header+=" $n Rss | $n Pss |"; rule+="---:|---:|"; done
echo "$header"
echo "$rule"
for g in "${order[@]}"; do
  row="| $g |"
  for f in "${files[@]}"; do
    row+=$(awk -F'\t' -v g="$g" '$1 == g { r = $2; p = $3; found = 1 }
      END { if (!found) printf " 0.0 | 0.0 |"; else if (p == "") printf " %.1f | |", r / 1024;
            else printf " %.1f | %.1f |", r / 1024, p / 1024 }' "$f")
  done
  echo "$row"
done
