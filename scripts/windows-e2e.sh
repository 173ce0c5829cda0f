# The Windows packages used as a user uses them, under Wine on the virtual X server that
# scripts/test-windows.sh starts; sourced by it (it sets wine, wineserver, work, build,
# zip_file, setup, root, pids and DISPLAY). Each check says where it stopped.
#   e2e_zip    the zip unpacked; kestrava.exe with COM1 on a pseudo-terminal: the password,
#              the menu's "Car diagnostics", CommPort > Port Open, typed text at the far end
#   e2e_decode the zip's kestrava-decode.exe on a log whose name is not Latin-1: the summary
#              and the timeline picture, drawn with the fonts of %WINDIR%\Fonts
#   e2e_dpi    the same program at 150 % (Windows' LogPixels 144): its password window is half
#              as large again as at 100 %, the designed layout in proportion
#   e2e_setup  the installer with /S; the installed program starts; the uninstaller (/S)
#              removes it
# shellcheck shell=bash disable=SC2154,SC2034
e2e_ok=0
dpi_ok=0
decode_ok=0
setup_ok=0
e2e_program=""
e2e_log="$build/wine-logs/e2e.log"
e2e_text="kestrava-e2e-typed"

e2e_say() { echo "$*" >>"$e2e_log"; }

# The id of the visible window whose title is exactly $1, waiting up to $2 seconds for it.
e2e_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  e2e_say "no window \"$1\" within $2 s; the visible windows:"
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
    e2e_say "  $(xdotool getwindowname "$w" 2>/dev/null)"
  done
  return 1
}

# Keys to window $1 (given the focus first; without a window manager nobody else gives it).
e2e_keys() {
  local id="$1"
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool "$@"
}

# The size of window $1, as "WIDTHxHEIGHT".
e2e_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'
}

# The running program, ended; Wine's server with it.
e2e_stop() {
  kill "$1" 2>/dev/null || true
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w || true
  wait "$1" 2>/dev/null || true
}

e2e_zip() {
  local dir="$work/zip" far="$work/far-end" got="$work/far-end.bytes" exe app id device
  mkdir -p "$dir"
  unzip -q "$zip_file" -d "$dir"
  exe="$(find "$dir" -name kestrava.exe -print -quit)"
  if [ -z "$exe" ] || [ ! -f "$(dirname "$exe")/platforms/qwindows.dll" ]; then
    e2e_say "the zip lacks kestrava.exe or its windows platform plugin"
    return 1
  fi

  # The far end of the line, and COM1 mapped to it (Wine reads the map when its server starts).
  : >"$got"
  python3 "$root/scripts/windows-far-end.py" "$far" "$got" &
  pids+=($!)
  for _ in $(seq 50); do
    if [ -s "$far" ]; then break; fi
    sleep 0.1
  done
  device="$(cat "$far")"
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$device" /f >/dev/null 2>&1
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w || true
  e2e_say "COM1 is $device"

  # Started from its own folder, with nothing of the kit or the build in reach.
  (cd "$(dirname "$exe")" && exec "$wine" kestrava.exe >"$build/wine-logs/kestrava-zip.log" 2>&1) &
  app=$!
  pids+=("$app")

  id="$(e2e_window "Password challenge" 90)" || { e2e_stop $app; return 1; }
  e2e_program="$exe"
  e2e_say "password challenge shown: $(e2e_size "$id")"
  e2e_keys "$id" type --delay 80 460317
  xdotool key Return
  id="$(e2e_window "Kestrava Menu" 30)" || { e2e_stop $app; return 1; }
  e2e_say "menu shown"
  e2e_keys "$id" key alt+c
  id="$(e2e_window "Kestrava Car" 30)" || { e2e_stop $app; return 1; }
  e2e_say "terminal window shown"
  sleep 1
  e2e_keys "$id" key alt+c
  sleep 0.5
  xdotool key o
  sleep 1
  # Into the terminal box (right of the grid, below the menu bar), then typed.
  xdotool mousemove --window "$id" 600 170 click 1
  sleep 0.5
  xdotool type --delay 60 "$e2e_text"
  local deadline=$((SECONDS + 20))
  while [ $SECONDS -lt $deadline ]; do
    if grep -q "$e2e_text" "$got"; then break; fi
    sleep 0.5
  done
  e2e_say "the far end received: $(tr -c '[:print:]' '.' <"$got" | head -c 200)"
  e2e_stop $app
  if grep -q "$e2e_text" "$got"; then
    e2e_ok=1
    return 0
  fi
  return 1
}

e2e_decode() {
  local dir="$work/decode" exe log="Ωmega-電梯.LOG" status=0 line
  exe="$(find "$work/zip" -name kestrava-decode.exe -print -quit)"
  if [ -z "$exe" ]; then return 1; fi
  mkdir -p "$dir"
  # One complete frame: the header, eight lines of sixteen cells, a velocity reading.
  {
    printf 'PMI #  = = = = = = = = = = = = = = = =\r\n'
    for line in 1 2 3 4 5 6 7 8; do printf 'PMI %s  1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 \r\n' "$line"; done
    printf '> vel\r\nVEL =    0\r\n> '
  } >"$dir/$log"
  # Windows keeps its fonts there (Arial and the like); Liberation Sans stands in for them.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  fc-list ':family=Liberation Sans' file | cut -d: -f1 | while read -r f; do cp "$f" "$fonts/"; done
  (cd "$dir" && "$wine" "$exe" "$log" --summary --timeline "$log.png" >summary.txt 2>errors.txt) ||
    status=$?
  e2e_say "kestrava-decode: status $status, $(tr -d '\r' <"$dir/summary.txt" | sed -n 3p)$(cat "$dir/errors.txt")"
  if [ "$status" -eq 0 ] && tr -d '\r' <"$dir/summary.txt" | grep -qx "File: $log" &&
    tr -d '\r' <"$dir/summary.txt" | grep -qx "Frames: 1 complete, 0 incomplete" &&
    [ -s "$dir/$log.png" ]; then
    cp "$dir/$log.png" "$build/wine-logs/decode-timeline.png"
    decode_ok=1
    return 0
  fi
  return 1
}

# Windows' display scale, as its logical pixels per inch (96 is 100 %), for the next start.
e2e_scale() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >/dev/null 2>&1
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w || true
}

e2e_dpi() {
  local app id sizes=()
  if [ -z "$e2e_program" ]; then return 1; fi
  for dpi in 96 144; do
    e2e_scale "$dpi"
    (cd "$(dirname "$e2e_program")" && exec "$wine" kestrava.exe >/dev/null 2>&1) &
    app=$!
    pids+=("$app")
    id="$(e2e_window "Password challenge" 90)" || { e2e_stop $app; e2e_scale 96; return 1; }
    sleep 1
    sizes+=("$(e2e_size "$id")")
    e2e_stop $app
  done
  e2e_scale 96
  e2e_say "password challenge at 100 %: ${sizes[0]}, at 150 %: ${sizes[1]}"
  local w1 h1 w2 h2
  IFS=x read -r w1 h1 <<<"${sizes[0]}"
  IFS=x read -r w2 h2 <<<"${sizes[1]}"
  # Half as large again, give or take the rounding of each control's place (2 pixels).
  if [ $((2 * w2 - 3 * w1)) -le 4 ] && [ $((3 * w1 - 2 * w2)) -le 4 ] &&
    [ $((2 * h2 - 3 * h1)) -le 4 ] && [ $((3 * h1 - 2 * h2)) -le 4 ]; then
    dpi_ok=1
    return 0
  fi
  return 1
}

e2e_setup() {
  local installed programs app
  # The uninstall key and the Start menu live where Wine keeps Program Files and ProgramData.
  installed="$WINEPREFIX/drive_c/Program Files/Kestrava"
  programs="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrava"
  rm -rf "$installed" "$programs"
  if ! timeout 300 "$wine" "$setup" /S >>"$e2e_log" 2>&1; then
    e2e_say "the installer failed"
    return 1
  fi
  "$wineserver" -w || true
  for f in kestrava.exe kestrava-decode.exe Qt6Core.dll platforms/qwindows.dll Uninstall.exe; do
    if [ ! -f "$installed/$f" ]; then
      e2e_say "not installed: $f"
      return 1
    fi
  done
  if [ ! -f "$programs/Kestrava.lnk" ]; then
    e2e_say "no Start menu entry"
    return 1
  fi
  e2e_say "installed into Program Files with a Start menu entry"

  (cd "$installed" && exec "$wine" kestrava.exe >"$build/wine-logs/kestrava-installed.log" 2>&1) &
  app=$!
  pids+=("$app")
  if ! e2e_window "Kestrava" 90 >/dev/null; then
    e2e_stop $app
    return 1
  fi
  e2e_say "the installed program started"
  e2e_stop $app

  timeout 120 "$wine" "$installed/Uninstall.exe" /S >>"$e2e_log" 2>&1 || true
  "$wineserver" -w || true
  # The uninstaller runs as a copy of itself; its end is the folder's.
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ] && [ -e "$installed/kestrava.exe" ]; do sleep 1; done
  if [ -e "$installed" ] || [ -e "$programs" ]; then
    e2e_say "the uninstaller left $(find "$installed" "$programs" 2>/dev/null | head -5)"
    return 1
  fi
  e2e_say "the uninstaller removed it"
  setup_ok=1
  return 0
}
