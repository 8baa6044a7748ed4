#!/usr/bin/env bash
# Runs the tests that depend on timing, the message thread or the X server again and again: the
# GUI (editor, settings, e2e), host-level, stress and thread test folders of the given builds,
# each test up to ZOLQJR_REPEAT times (default 10) until it fails, with the sanitizer options of
# tools/run-reliability.sh. Prints each folder's figures; exits non-zero on any failure.
#
#   tools/repeat-tests.sh [--load] [build folder...]   (default: build and build-asan)
#
# --load keeps every core busy meanwhile with stress-ng (Debian package stress-ng). The builds
# must exist (tools/run-tests.sh makes both); e2e runs only where the Standalone app is built.
# ZOLQJR_JOBS sets the parallel tests (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

load=
if [ "${1:-}" = "--load" ]; then
    load=yes
    shift
fi
builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=("$root/build" "$root/build-asan")

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" ${load:+--load} "${builds[@]}"
fi

# shellcheck source=tools/sanitizer-options.sh
. "$root/tools/sanitizer-options.sh"
repeat=${ZOLQJR_REPEAT:-10}
jobs=${ZOLQJR_JOBS:-$(nproc)}

if [ -n "$load" ]; then
    command -v stress-ng > /dev/null || { echo "--load needs stress-ng (Debian package stress-ng)" >&2; exit 1; }
    stress-ng --cpu "$(nproc)" > /dev/null 2>&1 &
    loadPid=$!
    trap 'kill "$loadPid" 2> /dev/null; wait "$loadPid" 2> /dev/null' EXIT
    echo "stress-ng keeps $(nproc) cores busy"
fi

status=0
for build in "${builds[@]}"; do
    for folder in editor settings e2e host stress threads; do
        tests=$build/tests/$folder
        [ -d "$tests" ] || { echo "$(basename "$build") tests/$folder: not built" >&2; status=1; continue; }
        if [ "$folder" = e2e ] && ! ls "$build"/ZOLQjr_artefacts/*/Standalone/ZOLQjr > /dev/null 2>&1; then
            echo "$(basename "$build") tests/e2e: skipped, no Standalone app in this build"
            continue
        fi
        log=$tests/repeat.log
        start=$SECONDS
        if ctest --test-dir "$tests" --repeat until-fail:"$repeat" --parallel "$jobs" --timeout 900 \
                --output-on-failure > "$log" 2>&1; then
            result=$(grep 'tests passed' "$log")
        else
            grep -B 3 -A 12 -E "Failure|FAIL:|runtime error|ERROR: .*Sanitizer|The following tests FAILED" "$log" | head -n 120
            result="FAILED (log: $log)"
            status=1
        fi
        echo "$(basename "$build") tests/$folder, each test up to $repeat times: $result, $((SECONDS - start)) s"
    done
done
exit "$status"
