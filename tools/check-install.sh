#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a desktop gets: both
# programs, the assets, the icon, a valid menu entry and a valid AppStream metainfo file,
# and programs that find the installed assets, not the source tree's.
#   tools/check-install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*"; exit 1; }
for f in bin/fieldwork share/fieldwork/assets/scenes/scenes.yaml \
         share/applications/$id.desktop share/icons/hicolor/256x256/apps/$id.png \
         share/metainfo/$id.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
if [ -e "$build/fieldwork-window" ]; then
  [ -x "$prefix/bin/fieldwork-window" ] || fail "missing bin/fieldwork-window"
fi
head -c 8 "$prefix/share/icons/hicolor/256x256/apps/$id.png" | od -An -tx1 | grep -q "89 50 4e 47" ||
  fail "the icon is not a PNG"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
  echo "desktop-file-validate: passed"
else
  echo "desktop-file-validate: not installed, skipped"
fi
if command -v appstreamcli >/dev/null; then
  # Pedantic, and no note of any kind is let through.
  notes=$(appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml") ||
    fail "appstreamcli validate: $notes"
  ! grep -q '^[EWIP]: ' <<<"$notes" || fail "appstreamcli validate --pedantic: $notes"
  echo "appstreamcli validate --pedantic: passed"
else
  echo "appstreamcli validate: not installed, skipped"
fi

# The installed programs read the installed assets.
"$prefix/bin/fieldwork" --help | grep -qF "(default $prefix/share/fieldwork/assets)" ||
  fail "the installed fieldwork does not default to $prefix/share/fieldwork/assets"
mv "$prefix/share/fieldwork/assets/scenes/splash.yaml" "$prefix/splash.yaml"
if "$prefix/bin/fieldwork" --headless --frames 3 --data-dir "$prefix/data" >/dev/null 2>&1; then
  fail "the installed fieldwork started without the installed splash scene"
fi
mv "$prefix/splash.yaml" "$prefix/share/fieldwork/assets/scenes/splash.yaml"
"$prefix/bin/fieldwork" --headless --frames 3 --data-dir "$prefix/data" >/dev/null ||
  fail "the installed fieldwork does not run"
echo "check-install: passed"
