#!/usr/bin/env python3
"""Counts the instructions Kestrava executes (all its threads) while text arrives at a paced
11,520 B/s with the log open and the terminal window shown, under valgrind's callgrind: the
figure to compare two builds by where the CPU share of a program that mostly sleeps swings
between runs (scripts/instructions.sh does the same for the benchmarks that run in-process).

    scripts/instructions-paced.py [build-dir [settle-seconds [window-seconds]]]

Runs bench/kestrava_serve of the build (default build) under a virtual X server on one end of
a pseudo-terminal and writes the other end as bench/peers does: lines of a PMI frame in pieces
of 1 to 64 bytes. Counting starts after the settle time (default 40 s: start-up is slow under
valgrind) and lasts the window (default 30 s). Prints the total and the heaviest functions.
"""
import glob
import os
import pty
import random
import subprocess
import sys
import tempfile
import time
import tty

build = sys.argv[1] if len(sys.argv) > 1 else "build"
settle = float(sys.argv[2]) if len(sys.argv) > 2 else 40
window = float(sys.argv[3]) if len(sys.argv) > 3 else 30
program = os.path.join(build, "bench", "kestrava_serve")

master, slave = pty.openpty()
tty.setraw(slave)
out = tempfile.mkdtemp()
runtime = tempfile.mkdtemp()
env = dict(os.environ, KESTRAVA_COM1=os.ttyname(slave), XDG_RUNTIME_DIR=runtime)
runner = subprocess.Popen(
    ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "valgrind", "--tool=callgrind",
     f"--callgrind-out-file={out}/callgrind.out", program, f"{out}/received.log"],
    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def line(n):
    return ("PMI %d  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1 " % (n % 10)).ljust(40, "0") + "\r\n"


rng = random.Random(1)
pending = b""
lines = 0
sent = 0
start = time.monotonic()
zeroed = False
while time.monotonic() - start < settle + window:
    if not zeroed and time.monotonic() - start >= settle:
        subprocess.run(["callgrind_control", "-z", program], capture_output=True)
        zeroed = True
    while len(pending) < 8192:
        pending += line(lines).encode()
        lines += 1
    due = start + sent / 11520.0 - time.monotonic()
    if due > 0:
        time.sleep(due)
    n = os.write(master, pending[:1 + rng.randrange(64)])
    pending = pending[n:]
    sent += n
subprocess.run(["callgrind_control", "-d", program], capture_output=True)
time.sleep(1)
runner.terminate()
subprocess.run(["pkill", "-x", "kestrava_serve"], capture_output=True)
runner.wait()
dump = sorted(glob.glob(f"{out}/callgrind.out.*"))[0]
report = subprocess.run(["callgrind_annotate", "--inclusive=yes", dump], capture_output=True,
                        text=True).stdout.splitlines()
total = next(l for l in report if "PROGRAM TOTALS" in l).split()[0]
print(f"kestrava_serve, paced 11,520 B/s, log open: {total} instructions in {window:.0f} s")
for l in report:
    if any(k in l for k in ("paintAndFlush", "TerminalView::paintEvent", "GlyphStamps::put",
                            "activateTimers", "drawGlyphRun")):
        print(l.split(" [")[0])
