#!/usr/bin/env bash
# Cross-builds the core and its GoogleTest suites for 64-bit Windows with mingw-w64 and runs
# them under Wine, headless. Installs what is missing (Debian packages only). Ends with one
# summary line; the status is non-zero when a test fails or a program does not finish.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KESTRAVA_WINDOWS_BUILD_DIR:-build-mingw}"
gtest_source=/usr/src/googletest

# --- what the cross build and Wine need
packages=(cmake make g++-mingw-w64-x86-64-posix googletest wine64 wine)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# --- the cross build: the core, its test doubles and every suite that builds for Windows
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE="${KESTRAVA_BUILD_TYPE:-Release}" -DKESTRAVA_WERROR=ON \
  -DKESTRAVA_QT=OFF -DKESTRAVA_GTEST_SOURCE="$gtest_source" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
build="$(cd "$build" && pwd)"

# The test programs are the build's tests (one per program in a cross build).
programs=()
while read -r name; do
  exe="$(find "$build/tests" "$build/fuzz" -maxdepth 1 -name "$name.exe" -print -quit)"
  if [ -n "$exe" ]; then programs+=("$exe"); fi
done < <(cd "$build" && ctest -N | sed -nE 's/^ *Test +#[0-9]+: +([^ ]+).*/\1/p')
if [ ${#programs[@]} -eq 0 ]; then
  echo "Windows (Wine): no test programs were built"
  exit 1
fi

# --- Wine: a prefix of the build's own, no display, no debug output, no Mono or Gecko
wine=/usr/bin/wine
if [ ! -x "$wine" ]; then wine=/usr/lib/wine/wine64; fi
export WINEPREFIX="$build/wineprefix"
own_prefix=""
if [ -e "$WINEPREFIX" ] && [ ! -O "$WINEPREFIX" ]; then
  # Wine refuses a prefix that belongs to another user: this run makes one of its own.
  own_prefix="$(mktemp -d)"
  WINEPREFIX="$own_prefix/wineprefix"
fi
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w || true
fi
# One server for all the programs, ended when the script ends.
"$wineserver" -p 60 || true
trap '"$wineserver" -k >/dev/null 2>&1 || true; if [ -n "$own_prefix" ]; then rm -rf "$own_prefix"; fi' EXIT

# --- run each program from the build folder (drive Z:) and count what it reports
logs="$build/wine-logs"
mkdir -p "$logs"
total=0
passed=0
failed_programs=()
for exe in "${programs[@]}"; do
  name="$(basename "$exe" .exe)"
  log="$logs/$name.log"
  status=0
  (cd "$build" && timeout 600 "$wine" "$exe" >"$log" 2>&1) || status=$?
  tr -d '\r' <"$log" >"$log.txt" && mv "$log.txt" "$log"
  ran="$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$log" | tail -1)"
  ok="$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log" | tail -1)"
  ran="${ran:-0}"
  ok="${ok:-0}"
  total=$((total + ran))
  passed=$((passed + ok))
  if [ "$status" -ne 0 ] || [ "$ran" -eq 0 ] || [ "$ok" -ne "$ran" ]; then
    failed_programs+=("$name")
    echo "$name: $ok of $ran passed (status $status); its output:"
    sed -n '/FAILED\|Failure\|error/p' "$log" | head -40
    echo "(all of it in $log)"
  else
    echo "$name: $ran of $ran passed"
  fi
done

count="$total tests from ${#programs[@]} binaries"
if [ ${#failed_programs[@]} -eq 0 ]; then
  echo "Windows (Wine): $count, all passed"
else
  echo "Windows (Wine): $count, $passed passed, $((total - passed)) failed or not run" \
    "(${failed_programs[*]})"
  exit 1
fi
