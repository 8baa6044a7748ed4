#!/usr/bin/env bash
# Reliability checks beyond the test suite, built with clang into build-asan/ and build-tsan/:
#   - the unit, host-level and stress tests under AddressSanitizer + UndefinedBehaviorSanitizer
#     (leak checks on), halting on the first report;
#   - the fuzzers for the plug-in state, the LV2 and CLAP states and the settings file, each for 60 s from
#     a fresh copy of its committed seed corpus;
#   - the thread test under ThreadSanitizer.
# Any report, crash or failing test makes the script exit non-zero.
#
#   tools/run-reliability.sh          the CI run
#   tools/run-reliability.sh --long   the same with 30 minutes of fuzzing per target
#                                     (ZOLQJR_FUZZ_SECONDS sets another time)
# ZOLQJR_RELIABILITY_BUILD_PREFIX moves the two build folders (default: <repo>/build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fuzz_seconds=60
if [ "${1:-}" = "--long" ]; then
    fuzz_seconds=1800
elif [ -n "${1:-}" ]; then
    echo "usage: $0 [--long]" >&2
    exit 2
fi
fuzz_seconds=${ZOLQJR_FUZZ_SECONDS:-$fuzz_seconds}

# GUI tests and the thread test open windows: without a display, run inside a virtual X server.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

for tool in clang-14 clang++-14; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (Debian packages clang-14, libclang-rt-14-dev)" >&2; exit 1; }
done

prefix=${ZOLQJR_RELIABILITY_BUILD_PREFIX:-$root/build}
asan_dir=$prefix-asan
tsan_dir=$prefix-tsan
jobs=${ZOLQJR_JOBS:-$(nproc)}
# shellcheck source=tools/sanitizer-options.sh
. "$root/tools/sanitizer-options.sh"

configure () # <folder> <sanitizer>
{
    mkdir -p "$1"
    cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=Release -DZOLQJR_SANITIZE="$2" \
          -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
          -DZOLQJR_BUILD_BENCHMARKS=OFF -DZOLQJR_BUILD_TOOLS=OFF > "$1/configure.log" 2>&1 \
        || { cat "$1/configure.log"; return 1; }
}

# Runs the tests of the given test folders of a build, one process per test as the suite does.
run_tests () # <build folder> <test folder>...
{
    local build=$1 folder log failed=0
    shift
    for folder in "$@"; do
        log=$build/tests/$folder/reliability.log
        if ctest --test-dir "$build/tests/$folder" --output-on-failure --parallel "$jobs" --timeout 900 > "$log" 2>&1; then
            echo "$(basename "$build") tests/$folder: $(grep -o '[0-9]*% tests passed.*' "$log")"
        else
            tail -n 80 "$log"
            echo "$(basename "$build") tests/$folder FAILED (log: $log)" >&2
            failed=1
        fi
    done
    return "$failed"
}

# Fuzzes one target for fuzz_seconds from a fresh copy of its seed corpus, then prints its figures.
fuzz () # <fuzzer>
{
    local fuzzer=$1 work=$asan_dir/fuzz/$1
    rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
    cp "$root/tests/fuzz/corpus/$fuzzer/"* "$work/corpus/"
    if ! "$asan_dir/tests/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" > "$work/log.txt" 2>&1; then
        tail -n 60 "$work/log.txt"
        echo "$fuzzer failed; the input is in $work/artifacts" >&2
        return 1
    fi
    echo "$fuzzer: $(grep -o 'number_of_executed_units: [0-9]*' "$work/log.txt" | grep -o '[0-9]*') executions" \
         "in $fuzz_seconds s, corpus $(find "$work/corpus" -mindepth 1 -maxdepth 1 | wc -l) inputs"
}

# The LV2 programs: the plug-ins' own parts without a host (zolqjr_lv2_unit_tests), the bundle
# through lilv and JUCE's LV2 host (zolqjr_lv2_tests, zolqjr_host_tests), the window in a host
# of the tests' own (zolqjr_lv2_window_tests) and in process (zolqjr_lv2_bridge_tests), and the
# LV2 stress and bad-input cases (zolqjr_stress_tests).
asan_tests=(zolqjr_dsp_tests zolqjr_processor_tests zolqjr_settings_tests zolqjr_editor_tests
            zolqjr_resources_tests zolqjr_regression_tests zolqjr_host_tests zolqjr_lv2_tests
            zolqjr_lv2_unit_tests zolqjr_lv2_window_tests zolqjr_lv2_bridge_tests zolqjr_window_gesture_tests
            zolqjr_stress_tests zolqjr_thread_tests zolqjr_clap_window_tests zolqjr_clap_unit_tests zolqjr_vst3_tests)
asan_folders=(dsp processor settings editor resources regression host lv2 lv2ui clap vst3 stress threads fuzz)
fuzzers=(zolqjr_plugin_state_fuzzer zolqjr_settings_file_fuzzer zolqjr_lv2_state_fuzzer zolqjr_clap_state_fuzzer)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
configure "$asan_dir" address
cmake --build "$asan_dir" --parallel "$jobs" --target "${asan_tests[@]}" "${fuzzers[@]}" > "$asan_dir/build.log" 2>&1 \
    || { tail -n 40 "$asan_dir/build.log"; exit 1; }

echo "== ThreadSanitizer build"
configure "$tsan_dir" thread
cmake --build "$tsan_dir" --parallel "$jobs" --target zolqjr_thread_tests > "$tsan_dir/build.log" 2>&1 \
    || { tail -n 40 "$tsan_dir/build.log"; exit 1; }

# The fuzzers run in the background while the tests run.
fuzz_status=0
for fuzzer in "${fuzzers[@]}"; do
    fuzz "$fuzzer" > "$asan_dir/$fuzzer.summary" 2>&1 &
done

status=0
run_tests "$asan_dir" "${asan_folders[@]}" || status=1
run_tests "$tsan_dir" threads || status=1

for job in $(jobs -p); do
    wait "$job" || fuzz_status=1
done
cat "$asan_dir"/*.summary
[ "$fuzz_status" -eq 0 ] || status=1

if [ "$status" -eq 0 ]; then
    echo "Reliability checks passed."
else
    echo "Reliability checks FAILED." >&2
fi
exit "$status"
