#!/usr/bin/env bash
# Cross-builds the Windows version (tools/build-windows.sh) and runs its tests under Wine: the
# unit tests that do not depend on Linux, JUCE's VST3 host, Steinberg's validator on the VST3,
# the Standalone's window, the render tool against the Linux build's (built in build/ first if
# it is missing) and the installer. Tests that open windows need a display: without one, the
# run gets a virtual X server. ZOLQJR_JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" "$root/tools/debian-packages-windows.txt"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
jobs=${ZOLQJR_JOBS:-$(nproc)}
linuxRender="$root/build/tools/render/zolqjr-render"
if [ ! -x "$linuxRender" ]; then
    "$root/tools/install-deps.sh"
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build" --parallel "$jobs" --target zolqjr-render
fi
"$root/tools/build-windows.sh" -DZOLQJR_LINUX_RENDER="$linuxRender"

# A prefix of the build's own, made once.
export WINEPREFIX="$root/build-windows/wine-prefix" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }

# The Wine server and Wine's own background programs start here, with their output detached:
# the test program that started them would hand them its output pipe, and ctest would wait for
# that test until they all ended. The server stays a minute after its last program (so that it
# spans the whole run) and is ended with the run; no server outlives it.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p60 </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
cd "$root/build-windows"
# On a busy machine a test program now and then ends at once under Wine with no output, before
# any of it ran (seen once in some 600 runs beside the Linux suite). The tests that failed run
# once more, one at a time: a test that fails again fails the run.
if ! ctest --output-on-failure --parallel "$jobs"; then
    echo "== The failed Windows tests once more, one at a time"
    ctest --rerun-failed --output-on-failure
fi
