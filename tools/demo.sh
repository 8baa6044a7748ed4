#!/usr/bin/env bash
# Renders a synthesised groove through the compressor at several settings into demo/ (WAV
# files and a plot) and prints the measured gain reduction.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build/tools/demo/zolqjr-demo demo
