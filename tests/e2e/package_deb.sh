#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it from the install rules; it holds
# exactly what `cmake --install` puts under /usr, is a game, depends on the
# Qt 6 libraries the program links and on the IPA Gothic fonts, and lintian
# finds no error in it (its other findings stay in the artefacts).
#   bash package_deb.sh <tomiro> <artefact folder> <build folder>
source "$(dirname "$0")/lib.sh"
build=${3:?build folder}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian file; do
  command -v "$tool" >/dev/null || fail "missing tool: $tool"
done

out="$E2E_WORK/package"
(cd "$build" && cpack -G DEB -B "$out") >"$E2E_ARTEFACTS/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$E2E_ARTEFACTS/cpack.log")"
deb=$(find "$out" -maxdepth 1 -name 'tomiro_*.deb')
[ "$(wc -w <<<"$deb")" = 1 ] || fail "not one package: $deb"
log "built $(basename "$deb")"
dpkg-deb --info "$deb" >"$E2E_ARTEFACTS/info.txt"
dpkg-deb --contents "$deb" >"$E2E_ARTEFACTS/contents.txt"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tomiro ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
for needed in fonts-ipafont-gothic libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libc6 libstdc++6; do
  grep -q "\(^\|, \)$needed\( \|,\|$\)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# The same files as a plain install under /usr.
stage="$E2E_WORK/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null 2>&1 || fail "cmake --install failed"
(cd "$stage" && find . -type f | sort) >"$E2E_WORK/installed"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort >"$E2E_WORK/packaged"
diff "$E2E_WORK/installed" "$E2E_WORK/packaged" >"$E2E_ARTEFACTS/files.diff" ||
  fail "the package and the install differ: $(cat "$E2E_ARTEFACTS/files.diff")"
unpacked="$E2E_WORK/unpacked"
dpkg-deb --extract "$deb" "$unpacked"
while read -r f; do
  [ "$f" = ./usr/games/tomiro ] && continue  # stripped in the package
  cmp -s "$stage/$f" "$unpacked/$f" || fail "$f differs between the package and the install"
done <"$E2E_WORK/installed"
file "$unpacked/usr/games/tomiro" | grep -q 'stripped' || fail "the program is not stripped"
file "$unpacked/usr/games/tomiro" | grep -q 'not stripped' && fail "the program is not stripped"

# lintian as Debian runs it on uploads; errors fail the test.
lintian --fail-on error --display-info "$deb" >"$E2E_ARTEFACTS/lintian.txt" 2>&1
status=$?
log "lintian: $(grep -c '^E:' "$E2E_ARTEFACTS/lintian.txt") errors, $(grep -c '^W:' "$E2E_ARTEFACTS/lintian.txt") warnings, $(grep -c '^I:' "$E2E_ARTEFACTS/lintian.txt") notes"
[ "$status" = 0 ] || fail "lintian: $(grep '^E:' "$E2E_ARTEFACTS/lintian.txt")"
log "ok"
