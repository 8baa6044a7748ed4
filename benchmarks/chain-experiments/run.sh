#!/usr/bin/env bash
# What bounds the fast engine's frame. Builds the engine benchmark from the committed tree as it
# is and with the patches beside this script applied (in scratch worktrees), runs the variants
# interleaved on one core and prints the fastest ns per frame of each; then renders the
# differential test with the envelope's steps 1 - K off by a relative 1e-10 and 1e-8 and
# prints each kernel's largest difference to the plain engine (the test fails beyond 1e-7).
#
#   benchmarks/chain-experiments/run.sh [core] [kernel]     (defaults: 3, FastAvx512)
#
# Variants:
#   as-is            the engine
#   no-time-updates  the engine without the programme-dependent attack and release
#   network-alone    the colouration in front of and behind the network replaced by copies
#   network-fixed-times  the network alone without the programme-dependent times
#   longer-chain     the engine with thirty dependent multiplies on every stage's mu
#   independent-work the engine with forty instructions a frame that its loops do not wait for
#   network-independent-work  the network alone with the same
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
core=${1:-3}
kernel=${2:-FastAvx512}
jobs=${ZOLQJR_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$scratch/tree" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
git -C "$root" worktree add --detach -q "$scratch/tree" HEAD

# build <name> <target> [cxx flags] [patch...]: one build of the tree with the patches applied
build() {
    local name=$1 target=$2 flags=$3
    shift 3
    git -C "$scratch/tree" checkout -q -- .
    for patch in "$@"; do git -C "$scratch/tree" apply "$here/$patch"; done
    if ! { cmake -S "$scratch/tree" -B "$scratch/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags" >"$scratch/$name.log" 2>&1 &&
        cmake --build "$scratch/$name" --target "$target" --parallel "$jobs" >>"$scratch/$name.log" 2>&1; }; then
        cat "$scratch/$name.log"
        echo "the $name build failed" >&2
        exit 1
    fi
}

build as-is zolqjr_benchmarks ""
build no-time-updates zolqjr_benchmarks "" no-time-updates.patch
build network-alone zolqjr_benchmarks "" network-alone.patch
build network-fixed-times zolqjr_benchmarks "" network-alone.patch no-time-updates.patch
build longer-chain zolqjr_benchmarks "" longer-chain.patch
build independent-work zolqjr_benchmarks "" independent-work.patch
build network-independent-work zolqjr_benchmarks "" network-alone.patch independent-work.patch
build error-1e-10 zolqjr_dsp_tests "-DZOLQJR_STEP_ERROR=1e-10" step-error.patch
build error-1e-8 zolqjr_dsp_tests "-DZOLQJR_STEP_ERROR=1e-8" step-error.patch

echo "ns per frame, $kernel, the fastest of 5 interleaved rounds (each the mean of 3 runs) on core $core"
for _ in 1 2 3 4 5; do
    for name in as-is no-time-updates network-alone network-fixed-times longer-chain independent-work network-independent-work; do
        taskset -c "$core" "$scratch/$name/benchmarks/zolqjr_benchmarks" --benchmark_filter="$kernel/(stereo|mono)/(fast|slow|auto)\$" \
            --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
            sed 's/\x1b\[[0-9;]*m//g' | awk -v name="$name" '$1 ~ /_mean$/ { sub(/ns$/, "", $NF); print name, $1, $NF }'
    done
done | /usr/bin/python3 -c '
import collections, sys
best = collections.defaultdict(lambda: float("inf"))
names, cases = [], []
for line in sys.stdin:
    name, case, ns = line.split()
    case = case.split("/", 1)[1].rsplit("_", 1)[0]
    best[(name, case)] = min(best[(name, case)], float(ns))
    names += [name] if name not in names else []
    cases += [case] if case not in cases else []
print("| variant | " + " | ".join(cases) + " |")
print("|---|" + "---:|" * len(cases))
for name in names:
    print("| " + name + " | " + " | ".join("%.1f" % best[(name, c)] for c in cases) + " |")
'

for name in error-1e-10 error-1e-8; do
    "$scratch/$name/tests/dsp/zolqjr_dsp_tests" --gtest_filter=FastCompressorEngine.RendersThePlainEngineWithinRounding 2>&1 |
        grep -o "largest difference to the plain engine.*" | sed "s/^/$name: /" || true
done
