#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and starts the installed program; builds the
# .deb, checks its files, dependencies and versions, unpacks it into a temporary root and
# runs the programs from there: tavrin-cli against tavrin-sim, the window against its demo
# sensor. With --lintian (a build without sanitizer, which also makes the manual pages)
# the .deb must also pass `lintian --pedantic -I` with nothing to report (informational
# tags such as hardening-no-fortify-functions included), each manual page must have its
# SYNOPSIS and keep the copyright and licence lines apart, and the AppStream metadata must
# validate against the unpacked tree.
# Usage: install_and_package.sh BUILD_DIR [--lintian]
set -euo pipefail
build=$1
lintian_check=${2:-}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/tavrin-monitor bin/tavrin-sim bin/tavrin-cli share/applications/tavrin-monitor.desktop \
         share/icons/hicolor/scalable/apps/tavrin-monitor.svg; do
  [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
"$work/prefix/bin/tavrin-monitor" --version | grep -q '^tavrin-monitor 6\.0' || fail "installed program did not answer --version"
grep -q '^Exec=tavrin-monitor$' "$work/prefix/share/applications/tavrin-monitor.desktop"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
version=$(dpkg-deb -f "$deb" Version)
files=$(dpkg-deb -c "$deb")
expected=(./usr/bin/tavrin-monitor ./usr/bin/tavrin-sim ./usr/bin/tavrin-cli
          ./usr/share/applications/tavrin-monitor.desktop
          ./usr/share/metainfo/org.tavrinmonitor.tavrinmonitor.metainfo.xml
          ./usr/share/icons/hicolor/scalable/apps/tavrin-monitor.svg
          ./usr/share/doc/tavrin-monitor/copyright ./usr/share/doc/tavrin-monitor/changelog.gz)
for size in 16 24 32 48 64 128; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tavrin-monitor.png")
done
if [ "$lintian_check" = --lintian ]; then
  expected+=(./usr/share/man/man1/tavrin-monitor.1.gz ./usr/share/man/man1/tavrin-cli.1.gz
             ./usr/share/man/man1/tavrin-sim.1.gz)
fi
for f in "${expected[@]}"; do
  grep -q " $f\$" <<<"$files" || { echo "$files"; fail "not in the package: $f"; }
done

# Libraries from dpkg-shlibdeps (libqt6gui6 also brings the xcb platform plugin), and what the
# window loads by name: Qt's Russian texts and the Liberation fonts.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6charts6 \
         qt6-translations-l10n fonts-liberation; do
  grep -Fqx -- "$p" <<<"$names" || fail "missing dependency $p in: $depends"
done
dpkg-deb -f "$deb" Description | sed -n 2p | grep -q . || fail "the package has no extended description"

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
if [ "$lintian_check" = --lintian ]; then
  for f in "$bin"/*; do
    ! grep -Eq '\.(symtab|debug_info)' <<<"$(readelf -S "$f")" || fail "not stripped: $f"
  done
fi
# The changelog and the metadata name the package's version.
zcat "$root/usr/share/doc/tavrin-monitor/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.tavrinmonitor.tavrinmonitor.metainfo.xml" ||
  fail "the AppStream metadata has no release $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/tavrin-monitor/copyright" || fail "the copyright file is not machine-readable"

# The unpacked programs run: version, help and licence...
for p in tavrin-monitor tavrin-cli tavrin-sim; do
  "$bin/$p" --version >"$work/out" 2>&1 || fail "$p --version failed: $(cat "$work/out")"
  grep -q "^$p $version\$" "$work/out" || fail "$p --version: $(cat "$work/out")"
  grep -q 'GPL-3.0-or-later' "$work/out" || fail "$p --version names no licence"
  QT_QPA_PLATFORM=offscreen "$bin/$p" --help >"$work/out" 2>&1 || fail "$p --help failed: $(cat "$work/out")"
  grep -qi 'usage:' "$work/out" || fail "$p --help: $(cat "$work/out")"
done

# Waits until FILE has a line matching PATTERN while process PID lives (at most a minute).
wait_for() {
  local file=$1 pattern=$2 pid=$3
  for _ in $(seq 600); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "$pattern" "$file" 2>/dev/null
}

# ...tavrin-cli reads a sensor simulated by tavrin-sim...
"$bin/tavrin-sim" addressed --still --level 1234 >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for "$work/sim.out" '^/' "${pids[-1]}" || fail "tavrin-sim printed no port: $(cat "$work/sim.out")"
port=$(head -1 "$work/sim.out")
"$bin/tavrin-cli" status --no-scan --port "$port" --quiet >"$work/out" 2>&1 ||
  fail "tavrin-cli status failed: $(cat "$work/out")"
grep -q '^level=1234 ' "$work/out" || fail "tavrin-cli status: $(cat "$work/out")"

# ...and the window finds its demo sensor and shows its readings.
QT_QPA_PLATFORM=offscreen "$bin/tavrin-monitor" --demo addressed --log "$work/window.log" >/dev/null 2>&1 &
pids+=($!)
wait_for "$work/window.log" 'Текущий уровень = ' "${pids[-1]}" ||
  fail "the installed window showed no reading: $(cat "$work/window.log" 2>/dev/null)"

if [ "$lintian_check" = --lintian ]; then
  command -v lintian >/dev/null || fail "lintian is not installed (bash scripts/setup)"
  report=$(lintian --pedantic -I "$deb" 2>/dev/null || true)
  if grep -Eq '^(E|W|I|P): ' <<<"$report"; then
    echo "$report"
    fail "lintian --pedantic -I reports tags"
  fi
  appstreamcli validate-tree --pedantic --no-net "$root" >"$work/out" 2>&1 ||
    fail "AppStream metadata: $(cat "$work/out")"
  for p in tavrin-monitor tavrin-cli tavrin-sim; do
    page=$(zcat "$root/usr/share/man/man1/$p.1.gz")
    grep -q "^\.TH ${p^^} .* \"$p $version\"" <<<"$page" ||
      fail "the manual page of $p is not that of version $version"
    grep -q '^\.SH SYNOPSIS$' <<<"$page" || fail "the manual page of $p has no SYNOPSIS"
    # help2man would run the two lines into one sentence.
    grep -A1 '^Copyright ' <<<"$page" | grep -qx '\.br' || fail "the manual page of $p runs its copyright line into the next"
  done
  echo "lintian --pedantic: ${report:-nothing to report}"
fi
echo "installed and packaged: $(basename "$deb")"
