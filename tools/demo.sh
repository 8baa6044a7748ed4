#!/usr/bin/env bash
# Loads the built VST3 and LV2 bundles as a host does and runs audio through them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/build/tests/host/zolqjr_host_tests" --gtest_brief=1 --gtest_filter='*ProcessesABlockOfAudio*'
