#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and starts the installed program; builds the
# .deb and checks its file list and dependencies.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/tavrin-monitor bin/tavrin-sim bin/tavrin-cli share/applications/tavrin-monitor.desktop \
         share/icons/hicolor/scalable/apps/tavrin-monitor.svg; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
"$work/prefix/bin/tavrin-monitor" --version | grep -q '^tavrin-monitor 6\.0' || { echo "installed program did not answer --version"; exit 1; }
grep -q '^Exec=tavrin-monitor$' "$work/prefix/share/applications/tavrin-monitor.desktop"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
files=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tavrin-monitor ./usr/bin/tavrin-sim ./usr/bin/tavrin-cli ./usr/share/applications/tavrin-monitor.desktop \
         ./usr/share/icons/hicolor/scalable/apps/tavrin-monitor.svg; do
  grep -q " $f\$" <<<"$files" || { echo "not in the package: $f"; echo "$files"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6serialport6 qt6-qpa-plugins qt6-translations-l10n; do
  grep -q "$p" <<<"$depends" || { echo "missing dependency $p in: $depends"; exit 1; }
done
echo "installed and packaged: $(basename "$deb")"
