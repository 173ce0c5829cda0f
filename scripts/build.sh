#!/usr/bin/env bash
# Configures and builds into build/ (or $KESTRAVA_BUILD_DIR): the Release build that is tested,
# benchmarked and packaged, with warnings as errors (KESTRAVA_BUILD_TYPE picks another type).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KESTRAVA_BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${KESTRAVA_BUILD_TYPE:-Release}" \
  -DKESTRAVA_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
