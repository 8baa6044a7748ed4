#!/usr/bin/env bash
# exported-symbols.sh MODULE SYMBOL...
# Fails unless the module's dynamic symbol table defines exactly the given symbols: a plug-in
# module may export its entry points and nothing else.
set -euo pipefail
module=$1
shift
actual=$(nm -D --defined-only --format=posix "$module" | cut -d' ' -f1 | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$actual" != "$expected" ]; then
    echo "$module: exported symbols differ from the entry points (< expected, > exported):"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
echo "$module exports only: ${actual//$'\n'/ }"
