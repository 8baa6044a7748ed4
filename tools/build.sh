#!/usr/bin/env bash
# Installs what is missing, then configures and builds every target into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --parallel "${ZOLQJR_JOBS:-$(nproc)}"
