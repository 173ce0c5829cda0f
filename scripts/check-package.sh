#!/usr/bin/env bash
# Unpacks the Debian package that scripts/package.sh made and checks that what a technician
# installs is there: the programs, the desktop entry, the icon, the manual pages, the README
# and the changelog.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KESTRAVA_BUILD_DIR:-build}"
deb="$(ls -t "$build"/kestrava_*.deb 2>/dev/null | head -1)"
if [ -z "$deb" ]; then
  echo "package: no kestrava_*.deb in $build (run scripts/package.sh)"
  exit 1
fi
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
missing=0
for f in usr/bin/kestrava usr/bin/kestrava-sim usr/bin/kestrava-decode \
  usr/share/applications/kestrava.desktop usr/share/icons/hicolor/scalable/apps/kestrava.svg \
  usr/share/man/man1/kestrava.1.gz usr/share/man/man1/kestrava-sim.1.gz \
  usr/share/man/man1/kestrava-decode.1.gz \
  usr/share/doc/kestrava/README.md.gz usr/share/doc/kestrava/changelog.gz; do
  if [ ! -e "$root/$f" ]; then
    echo "package: $f is missing from $(basename "$deb")"
    missing=1
  fi
done
if [ "$missing" -ne 0 ]; then exit 1; fi
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -f "$deb" Depends)"
