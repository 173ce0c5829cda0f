#!/usr/bin/env bash
# Cross-builds Kestrava for 64-bit Windows (Release, warnings as errors) against the Qt kit of
# scripts/qt-windows-kit.sh and packages it:
#   build-mingw/kestrava-<version>-windows-x64.zip   the program folder: unzip anywhere and run
#   build-mingw/kestrava-<version>-setup.exe         the installer (NSIS; /S installs silently)
# The folder holds kestrava.exe, kestrava-decode.exe, the Qt and mingw-w64 runtime DLLs they
# load, the windows and offscreen platform plugins, the windowsvista style, the README and the
# licences. KESTRAVA_WINDOWS_BUILD_DIR picks another build folder; KESTRAVA_WINDOWS_TARGETS
# builds more targets in the same run (scripts/test-windows.sh adds the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${KESTRAVA_WINDOWS_BUILD_DIR:-build-mingw}"
mingw=x86_64-w64-mingw32

# --- what the cross build and the packaging need (Debian's packages)
bash scripts/deps.sh cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools googletest nsis zip

kit="$(bash scripts/qt-windows-kit.sh)"

# --- the cross build
start=$SECONDS
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  rm -rf "$build"  # an older build of the core alone, made with another generator
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE="${KESTRAVA_BUILD_TYPE:-Release}" -DKESTRAVA_WERROR=ON \
  -DKESTRAVA_QT=ON -DCMAKE_PREFIX_PATH="$kit" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DKESTRAVA_GTEST_SOURCE=/usr/src/googletest --no-warn-unused-cli >/dev/null
read -r -a extra <<<"${KESTRAVA_WINDOWS_TARGETS:-}"
if ! cmake --build "$build" -j"$(nproc)" --target kestrava kestrava-decode "${extra[@]}" \
  >"$build/build.log" 2>&1; then
  grep -E -B2 -A8 'error|warning' "$build/build.log" | head -80
  echo "Windows build failed (all of it in $build/build.log)"
  exit 1
fi
echo "Windows build: $((SECONDS - start)) s"
build="$(cd "$build" && pwd)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="kestrava-$version-windows-x64"

# --- the program folder
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/licenses"
cp "$build/src/kestrava.exe" "$build/src/kestrava-decode.exe" "$stage/"
cp "$kit/plugins/platforms/qwindows.dll" "$kit/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
cp "$kit/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL the programs and plugins load, found among the kit's and the compiler's; Windows'
# own DLLs are not among them and stay out.
gcc_dir="$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")"
search=("$kit/bin" "$gcc_dir" "/usr/$mingw/lib" "/usr/$mingw/bin")
find_dll() {
  local d
  for d in "${search[@]}"; do
    if [ -f "$d/$1" ]; then
      echo "$d/$1"
      return
    fi
  done
}
queue=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    if [ -e "$stage/$dll" ]; then continue; fi
    found="$(find_dll "$dll")"
    if [ -n "$found" ]; then
      cp "$found" "$stage/$dll"
      queue+=("$stage/$dll")
    fi
  done < <($mingw-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
$mingw-strip --strip-unneeded "$stage"/*.exe "$stage"/lib*.dll

# The README with Windows' line ends, and the licences of what the folder holds.
sed 's/$/\r/' README.md >"$stage/README.txt"
licence() { if [ -f "$2" ]; then cp "$2" "$stage/licenses/$1"; fi; }
licence Qt-copyright.txt /usr/share/doc/libqt6core6/copyright
licence QtSerialPort-copyright.txt /usr/share/doc/libqt6serialport6/copyright
licence LGPL-3.txt /usr/share/common-licenses/LGPL-3
licence GPL-3.txt /usr/share/common-licenses/GPL-3
licence mingw-w64-copyright.txt /usr/share/doc/mingw-w64-common/copyright
licence gcc-runtime-copyright.txt /usr/share/doc/gcc-mingw-w64-base/copyright
sed 's/$/\r/' >"$stage/licenses/README.txt" <<EOF
Kestrava $version for 64-bit Windows.

Qt $(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")/\1/p' "$kit/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake")
(Qt6Core, Qt6Gui, Qt6Widgets, Qt6SerialPort and the plugins) is used under the GNU Lesser
General Public License version 3 (LGPL-3.txt, which adds to GPL-3.txt), built unmodified but
for one compile-time guard in the windows platform plugin from Debian's qt6-base and Qt's
qtserialport 6.4.2 sources; Qt-copyright.txt and QtSerialPort-copyright.txt list their
authors and terms. The DLLs may be replaced by other builds of the same Qt version.

libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's runtime (GPL-3 with the GCC Runtime Library
Exception, gcc-runtime-copyright.txt); libwinpthread-1.dll is mingw-w64's (mingw-w64-copyright.txt).
EOF

# --- the zip
zip_file="$build/$name.zip"
rm -f "$zip_file"
(cd "$build/package" && zip -q -r -X "$zip_file" "$name")

# --- the installer; its uninstaller removes exactly the files it installed
setup="$build/kestrava-$version-setup.exe"
filelist="$build/package/uninstall-files.nsh"
(
  cd "$stage"
  find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$filelist"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" -DFILELIST="$filelist" \
  "$root/packaging/windows/kestrava.nsi" >"$build/package/makensis.log"

echo "Windows packages ($((SECONDS - start)) s in all):"
ls -l "$zip_file" "$setup" | awk '{printf "  %s  %d bytes\n", $NF, $5}'
