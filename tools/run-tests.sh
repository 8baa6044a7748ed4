#!/usr/bin/env bash
# Builds everything and runs the whole test suite. GUI tests need a display: without one,
# the suite runs inside a virtual X server. ZOLQJR_JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZOLQJR_JOBS:-$(nproc)}
"$root/tools/build.sh"

# The Windows build with its tests under Wine, then the sanitizer builds, the fuzzers and the
# thread test, run beside the suite at a lower priority: most of the suite's time goes to tests
# that wait on windows and on JACK servers taking turns, and these fill the idle cores. Their
# output is shown after the suite's.
others_log=$root/build/other-checks.log
(
    renice -n 10 "$BASHPID" > /dev/null
    failed=0
    "$root/tools/run-windows-tests.sh" || failed=1
    "$root/tools/run-reliability.sh" || failed=1
    exit "$failed"
) > "$others_log" 2>&1 < /dev/null &
others=$!

suite=0
cd "$root/build"
if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure --parallel "$jobs" || suite=$?
else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs" || suite=$?
fi

checks=0
wait "$others" || checks=$?
echo "== The Windows tests and the reliability checks (log: $others_log)"
cat "$others_log"
if [ "$suite" -ne 0 ] || [ "$checks" -ne 0 ]; then
    echo "FAILED: the suite exited with $suite, the other checks with $checks." >&2
    exit 1
fi
