#!/usr/bin/env bash
# The Windows build, checked on Linux: scripts/package-windows.sh cross-builds the program, its
# zip and its installer, and with them every test suite that builds for Windows; then, under
# Wine on a virtual X server:
#   1. every suite (GoogleTest and Qt Test, the latter on the offscreen platform);
#   2. the zip's kestrava.exe, with COM1 mapped to a pseudo-terminal, driven as a user does:
#      password, the menu's "Car diagnostics", CommPort > Port Open, typed text that must reach
#      the far end of the line;
#   3. the zip's kestrava-decode.exe on a log named in UTF-8, with a timeline picture;
#   4. the same program at 150 %: its windows half as large again, in proportion;
#   5. the installer, silently (/S): the installed program must start, and the uninstaller
#      must take it away again.
# Installs what is missing (Debian packages only). Ends with one summary line; the status is
# non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${KESTRAVA_WINDOWS_BUILD_DIR:-build-mingw}"

bash scripts/deps.sh wine64 wine xvfb xdotool python3 unzip

# --- the build, the packages and the test programs, from one configuration
KESTRAVA_WINDOWS_BUILD_DIR="$build" KESTRAVA_WINDOWS_TARGETS=all bash scripts/package-windows.sh
build="$(cd "$build" && pwd)"
kit="$(bash scripts/qt-windows-kit.sh 2>/dev/null)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
zip_file="$build/kestrava-$version-windows-x64.zip"
setup="$build/kestrava-$version-setup.exe"

programs=()
while read -r name; do
  exe="$(find "$build/tests" "$build/fuzz" -maxdepth 1 -name "$name.exe" -print -quit)"
  if [ -n "$exe" ]; then programs+=("$exe"); fi
done < <(cd "$build" && ctest -N | sed -nE 's/^ *Test +#[0-9]+: +([^ ]+).*/\1/p')
if [ ${#programs[@]} -eq 0 ]; then
  echo "Windows (Wine): no test programs were built"
  exit 1
fi

# --- Wine: a prefix of the build's own, a virtual X server (Wine makes windows even for the
# offscreen platform), no debug output, no Mono or Gecko
work="$(mktemp -d)"
wine=/usr/bin/wine
if [ ! -x "$wine" ]; then wine=/usr/lib/wine/wine64; fi
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
export WINEPREFIX="$build/wineprefix"
if [ -e "$WINEPREFIX" ] && [ ! -O "$WINEPREFIX" ]; then
  WINEPREFIX="$work/wineprefix"  # Wine refuses a prefix that belongs to another user
fi
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
pids=()
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
  if [ -s "$work/display" ]; then break; fi
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w || true
fi
"$wineserver" -p 60 || true

# The test programs find Qt's DLLs and plugins in the kit and the compiler's runtime DLLs beside
# it (Wine passes QT_ variables to Windows programs only as WINEQT_); the timeline picture's
# fonts are Linux's own.
winpath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
WINEPATH="$(winpath "$kit/bin");$(winpath "$gcc_dir");$(winpath /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
WINEQT_PLUGIN_PATH="$(winpath "$kit/plugins")"
export WINEQT_PLUGIN_PATH
export WINEQT_QPA_PLATFORM=offscreen
fontdir="$(dirname "$(fc-match -f '%{file}' 'Liberation Sans' 2>/dev/null || true)")"
if [ -d "$fontdir" ]; then
  WINEQT_QPA_FONTDIR="$(winpath "$fontdir")"
  export WINEQT_QPA_FONTDIR
fi

# --- 1. the suites, from the build folder (drive Z:)
logs="$build/wine-logs"
rm -rf "$logs"
mkdir -p "$logs"
gtests=0 gtest_programs=0 qtests=0 qtest_programs=0 passed=0
failed_programs=()
for exe in "${programs[@]}"; do
  name="$(basename "$exe" .exe)"
  log="$logs/$name.log"
  status=0
  qt_test=""
  if x86_64-w64-mingw32-objdump -p "$exe" | grep 'DLL Name: Qt6Test.dll' >/dev/null; then
    qt_test=1
  fi
  if [ -n "$qt_test" ]; then
    # QtTest's own output does not reach a terminal under Wine: it writes a file.
    (cd "$build" && timeout 600 "$wine" "$exe" -o "$(winpath "$log"),txt" \
      >"$log.stdout" 2>&1) || status=$?
    totals="$(tr -d '\r' <"$log" 2>/dev/null | sed -nE 's/^Totals: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped.*/\1 \2 \3/p')"
    read -r ok bad _ <<<"${totals:-0 0 0}"
    ran=$((ok + bad))
    qtests=$((qtests + ran))
    qtest_programs=$((qtest_programs + 1))
    kind="Qt Test functions"
  else
    (cd "$build" && timeout 600 "$wine" "$exe" >"$log" 2>&1) || status=$?
    ran="$(tr -d '\r' <"$log" | sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' | tail -1)"
    ok="$(tr -d '\r' <"$log" | sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' | tail -1)"
    ran="${ran:-0}"
    ok="${ok:-0}"
    gtests=$((gtests + ran))
    gtest_programs=$((gtest_programs + 1))
    kind="tests"
  fi
  passed=$((passed + ok))
  if [ "$status" -ne 0 ] || [ "$ran" -eq 0 ] || [ "$ok" -ne "$ran" ]; then
    failed_programs+=("$name")
    echo "$name: $ok of $ran $kind passed (status $status); its output:"
    tr -d '\r' <"$log" 2>/dev/null | grep -E 'FAIL|Failure|error|Loc:' | head -40 || true
    echo "(all of it in $log)"
  else
    echo "$name: $ran of $ran $kind passed"
  fi
done
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w || true
unset WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_PLATFORM

# --- 2 and 3: the packages as a user gets them
# shellcheck source=scripts/windows-e2e.sh
# shellcheck disable=SC1091
source "$root/scripts/windows-e2e.sh"
e2e_result="the zip's program failed"
if e2e_zip; then e2e_result="the zip's program reached the far end of COM1"; fi
decode_result="kestrava-decode failed"
if e2e_decode; then decode_result="kestrava-decode read a log named in UTF-8 and drew it"; fi
dpi_result="the layout at 150 % was out of proportion"
if e2e_dpi; then dpi_result="at 150 % its windows kept their proportions"; fi
setup_result="the installer failed"
if e2e_setup; then
  setup_result="the installer installed silently, its program started, the uninstaller removed it"
fi

summary="$gtests tests from $gtest_programs GoogleTest programs, $qtests test functions from $qtest_programs Qt Test programs"
if [ ${#failed_programs[@]} -eq 0 ] && [ "$e2e_ok" = 1 ] && [ "$decode_ok" = 1 ] &&
  [ "$dpi_ok" = 1 ] && [ "$setup_ok" = 1 ]; then
  echo "Windows (Wine): $summary, all passed; $e2e_result; $decode_result; $dpi_result; $setup_result"
else
  failed=""
  if [ ${#failed_programs[@]} -gt 0 ]; then failed=" (failed: ${failed_programs[*]})"; fi
  echo "Windows (Wine): $summary, $((gtests + qtests - passed)) failed or not run$failed;" \
    "$e2e_result; $decode_result; $dpi_result; $setup_result"
  exit 1
fi
