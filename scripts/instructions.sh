#!/usr/bin/env bash
# Counts the instructions a benchmark's process executes (all its threads) over a window of
# its run, under valgrind's callgrind. On a shared virtual machine the CPU share of a process
# that mostly sleeps swings by half between runs of the same build; the instructions it runs
# do not, so this is the figure to compare two builds by. It leaves out what waking up costs
# the kernel and the machine, which the CPU share includes.
#
#   scripts/instructions.sh [settle-seconds [window-seconds [benchmark [arguments...]]]]
#
# Defaults: 30 s to settle (start-up runs about 30 times slower under valgrind), a 30 s window,
# the live session (`live_session 70`) under a virtual X server. Prints instructions a second
# and the heaviest parts of the work by name.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh valgrind
bash scripts/build.sh
build="${KESTRAVA_BUILD_DIR:-build}"
settle="${1:-30}"
window="${2:-30}"
shift $(($# < 2 ? $# : 2))
if [ $# -eq 0 ]; then set -- live_session 70; fi
program="$build/bench/$1"
shift
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
out="$(mktemp -d)"
xvfb-run -a -s "-screen 0 1280x1024x24" valgrind --tool=callgrind \
  --callgrind-out-file="$out/callgrind.out" "$program" "$@" >"$out/run.log" 2>&1 &
runner=$!
sleep "$settle"
callgrind_control -z "$program" >/dev/null 2>&1
sleep "$window"
callgrind_control -d "$program" >/dev/null 2>&1
wait "$runner" || true
dump="$(ls "$out"/callgrind.out.* | head -1)"
total="$(callgrind_annotate "$dump" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
echo "$(basename "$program") $*: $((total / window)) instructions a second over ${window} s" \
  "($total in all)"
callgrind_annotate --inclusive=yes "$dump" |
  grep -E 'QWidgetRepaintManager::paintAndFlush\(\)|::paintEvent\(|QTimer::timeout|getOpaqueChildren|kestrava::.*(raiseReceived|Timer1_Timer|showFrame)' |
  sed -E 's/ \[[^]]*\]$//; s/\?\?\?://' | head -12
rm -rf "$out"
