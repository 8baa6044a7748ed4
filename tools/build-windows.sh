#!/usr/bin/env bash
# Cross-builds ZOLQjr for 64-bit Windows with Debian's MinGW-w64 into build-windows/: the VST3,
# the Standalone app and zolqjr-render, the Windows installer and the zip beside them, and the
# test programs that tools/run-windows-tests.sh runs under Wine. Installs the Debian packages it
# needs first (tools/debian-packages-windows.txt) and builds libpng and libjpeg for Windows from
# Debian's source packages into build-windows/image-libraries. Extra arguments go to CMake's
# configure step (tools/run-windows-tests.sh gives the Linux render tool that way).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
"$root/tools/install-deps.sh" "$root/tools/debian-packages-windows.txt"
"$root/tools/windows/build-image-libraries.sh" "$build/image-libraries"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64-x86_64.cmake" \
    -DZOLQJR_WINDOWS_DEPS="$build/image-libraries" -DCMAKE_BUILD_TYPE=Release -DZOLQJR_BUILD_BENCHMARKS=OFF \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DINSTALL_GTEST=OFF "$@"
cmake --build "$build" --parallel "${ZOLQJR_JOBS:-$(nproc)}"
