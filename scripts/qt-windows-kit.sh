#!/usr/bin/env bash
# The Qt kit the Windows build links against: Qt 6.4.2 (Core, Gui, Widgets, Test, SerialPort,
# the windows/offscreen/minimal platform plugins and the windowsvista style) cross-built for
# x86_64-w64-mingw32 with posix threads. Made once into a cache folder outside the tree and
# reused; prints the kit's folder as its last line.
#
#   KESTRAVA_QT_WINDOWS_KIT=/path/qt6-mingw-6.4.2.tar.xz   unpack this prebuilt kit instead
#   KESTRAVA_QTSERIALPORT_SOURCE=/path/qtserialport-6.4.2-src.tar.xz (or its folder)
#                                 where Debian's archive does not serve qt6-serialport's sources
#   KESTRAVA_QT_WINDOWS_CACHE     the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/kestrava)
#
# From source: Debian's qt6-base 6.4.2 through a temporary deb-src entry, host tools (moc, rcc,
# uic) from Debian's own Qt 6.4.2; 15 to 30 minutes of a 2-core machine. Needs root or sudo for
# apt-get. Everything this script says goes to standard error.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
qt_version=6.4.2
cache="${KESTRAVA_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrava}"
kit="$cache/qt6-mingw-$qt_version"
stamp="$kit/.kestrava-kit"
jobs="${KESTRAVA_JOBS:-$(nproc)}"
say() { echo "qt-windows-kit: $*" >&2; }

kit_complete() {
  [ -f "$stamp" ] && [ -f "$kit/lib/cmake/Qt6/Qt6Config.cmake" ] &&
    [ -f "$kit/lib/cmake/Qt6SerialPort/Qt6SerialPortConfig.cmake" ] &&
    [ -f "$kit/plugins/platforms/qwindows.dll" ] && [ -f "$kit/plugins/platforms/qoffscreen.dll" ]
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  fi
}

if kit_complete; then
  say "using $kit ($(cat "$stamp"))"
  echo "$kit"
  exit 0
fi
mkdir -p "$cache"
work="$(mktemp -d "$cache/kit-work.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# --- a prebuilt kit: its one top folder becomes the kit
if [ -n "${KESTRAVA_QT_WINDOWS_KIT:-}" ]; then
  start=$SECONDS
  tar -xJf "$KESTRAVA_QT_WINDOWS_KIT" -C "$work"
  top="$(find "$work" -mindepth 1 -maxdepth 1 -type d)"
  if [ "$(echo "$top" | wc -l)" -ne 1 ]; then
    say "$KESTRAVA_QT_WINDOWS_KIT does not hold one folder"
    exit 1
  fi
  rm -rf "$kit"
  mv "$top" "$kit"
  echo "unpacked from $KESTRAVA_QT_WINDOWS_KIT" >"$stamp"
  if ! kit_complete; then
    say "$KESTRAVA_QT_WINDOWS_KIT lacks Qt6, SerialPort or the platform plugins"
    rm -rf "$kit"
    exit 1
  fi
  say "unpacked $KESTRAVA_QT_WINDOWS_KIT in $((SECONDS - start)) s"
  echo "$kit"
  exit 0
fi

# --- from Debian's sources
start=$SECONDS
install_missing g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev patch xz-utils \
  qt6-base-dev qt6-base-dev-tools
host_qt="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
case "$host_qt" in
  "$qt_version"*) ;;
  *)
    say "Debian's host Qt is $host_qt; its tools must be $qt_version"
    exit 1
    ;;
esac

# A deb-src entry of the machine's own Debian mirror, only while the sources download.
mirror="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
mirror="${mirror:-http://deb.debian.org/debian}"
src_entry=/etc/apt/sources.list.d/kestrava-qt-sources.sources
as_root tee "$src_entry" >/dev/null <<EOF
Types: deb-src
URIs: $mirror
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
trap 'as_root rm -f "$src_entry"; as_root apt-get update -qq || true; rm -rf "$work"' EXIT
as_root apt-get update -qq
mkdir -p "$work/src"
(cd "$work/src" && apt-get source --download-only qt6-base >/dev/null)
serialport="${KESTRAVA_QTSERIALPORT_SOURCE:-}"
if [ -z "$serialport" ]; then
  if (cd "$work/src" && apt-get source --download-only qt6-serialport >/dev/null 2>&1); then
    serialport="$work/src/qtserialport"
    set -- "$work"/src/qt6-serialport_*.dsc
    dpkg-source -x "$1" "$serialport" >/dev/null
  else
    say "Debian's archive does not serve qt6-serialport's sources here:" \
      "set KESTRAVA_QTSERIALPORT_SOURCE to a qtserialport $qt_version source tarball or folder"
    exit 1
  fi
fi
as_root rm -f "$src_entry"
as_root apt-get update -qq || true
trap 'rm -rf "$work"' EXIT

if [ -f "$serialport" ]; then
  mkdir -p "$work/src/qtserialport-tar"
  tar -xf "$serialport" -C "$work/src/qtserialport-tar"
  serialport="$(dirname "$(find "$work/src/qtserialport-tar" -name CMakeLists.txt -path '*/src/serialport/*' | head -1)")/../.."
fi
serialport="$(cd "$serialport" && pwd)"
qtbase="$work/src/qtbase"
set -- "$work"/src/qt6-base_*.dsc
dpkg-source -x "$1" "$qtbase" >/dev/null
patch -d "$qtbase" -p1 <"$here/packaging/windows/qtbase-no-direct2d.patch" >/dev/null

# qtbase: what the program and its tests use, nothing more. OpenGL goes only with INPUT_opengl
# (dynamic GL otherwise stays on); the Debian sources lack the headers of tablet input.
prefix="$work/qt6-mingw"
say "configuring qtbase"
nice -n 19 cmake -S "$qtbase" -B "$work/build-qtbase" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DKESTRAVA_SHARED_RUNTIME=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_pkg_config=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
  -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_androiddeployqt=OFF >"$work/qtbase-configure.log"
say "building qtbase (15 to 30 minutes on 2 cores)"
if ! nice -n 19 cmake --build "$work/build-qtbase" --parallel "$jobs" >"$work/qtbase-build.log"; then
  tail -30 "$work/qtbase-build.log" >&2
  exit 1
fi
cmake --install "$work/build-qtbase" >/dev/null

say "building qtserialport"
"$prefix/bin/qt-cmake" -S "$serialport" -B "$work/build-qtserialport" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  >"$work/qtserialport-configure.log"
nice -n 19 cmake --build "$work/build-qtserialport" --parallel "$jobs" \
  >"$work/qtserialport-build.log"
cmake --install "$work/build-qtserialport" >/dev/null

# The DLLs without their symbols; headers, import libraries and CMake files stay.
x86_64-w64-mingw32-strip --strip-unneeded "$prefix"/bin/*.dll "$prefix"/plugins/*/*.dll
rm -rf "$kit"
mv "$prefix" "$kit"
echo "built from Debian's qt6-base $host_qt in $((SECONDS - start)) s" >"$stamp"
if ! kit_complete; then
  say "the build left no complete kit in $kit"
  exit 1
fi
say "$(cat "$stamp")"
echo "$kit"
