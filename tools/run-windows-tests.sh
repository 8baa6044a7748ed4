#!/usr/bin/env bash
# Cross-builds the Windows version (tools/build-windows.sh) and runs its tests under Wine: the
# unit tests that do not depend on Linux, Steinberg's validator on the VST3, the Standalone's
# window, the render tool against the Linux build's (built in build/ first if it is missing)
# and the installer. ZOLQJR_JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZOLQJR_JOBS:-$(nproc)}
linuxRender="$root/build/tools/render/zolqjr-render"
if [ ! -x "$linuxRender" ]; then
    "$root/tools/install-deps.sh"
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build" --parallel "$jobs" --target zolqjr-render
fi
"$root/tools/build-windows.sh" -DZOLQJR_LINUX_RENDER="$linuxRender"

# A prefix of the build's own, made once; no wineserver is kept running (-p) between the tests:
# with one, a finished test program could hang on its way out.
export WINEPREFIX="$root/build-windows/wine-prefix" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
status=0
# Tests that open windows need a display: without one, the run gets a virtual X server.
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")
(cd "$root/build-windows" && "${display[@]}" ctest --output-on-failure --parallel "$jobs") || status=$?
wineserver -w
exit $status
