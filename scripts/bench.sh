#!/usr/bin/env bash
# Runs every benchmark and prints its figures (offscreen and under a virtual X server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh picocom cutecom xdotool
bash scripts/build.sh
build="${KESTRAVA_BUILD_DIR:-build}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$build/bench/receive_throughput"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/receive_throughput"
QT_QPA_PLATFORM=offscreen "$build/bench/terminal_frames"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/strip_ages"
QT_QPA_PLATFORM=offscreen "$build/bench/replay_rate"
"$build/bench/decode_speed"
for _ in 1 2 3 4 5; do xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/startup"; done
QT_QPA_PLATFORM=offscreen "$build/bench/timer_fidelity" "${TIMER_TICKS:-40}"
# A live poll session against the simulator at 1,200 baud, the window on a virtual display.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/live_session" "${LIVE_SECONDS:-60}"
# The peers on the same pseudo-terminal set-up, Kestrava beside them; cutecom and Kestrava need
# a display for their windows.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/peers"
