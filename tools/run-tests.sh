#!/usr/bin/env bash
# Builds everything and runs the whole test suite. GUI tests need a display: without one,
# the suite runs inside a virtual X server. ZOLQJR_JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
cd "$root/build"
if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure --parallel "${ZOLQJR_JOBS:-$(nproc)}"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "${ZOLQJR_JOBS:-$(nproc)}"
fi
# The Windows build and its tests under Wine.
"$root/tools/run-windows-tests.sh"
# Then the sanitizer builds, the fuzzers and the thread test.
"$root/tools/run-reliability.sh"
