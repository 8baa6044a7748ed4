#!/usr/bin/env python3
"""Instructions per frame of the fast engine's block kernel, by part of the engine.

Reads a callgrind profile taken with --dump-instr=yes --compress-strings=no --compress-pos=no,
keeps the instructions of the kernels' processBlock and attributes each one through its inlining
chain (addr2line -i) to the outermost part of the engine it belongs to. Usage, from a build
configured with -DZOLQJR_AVX512_KERNEL=OFF -DCMAKE_CXX_FLAGS=-g:

    valgrind --tool=callgrind --dump-instr=yes --compress-strings=no --compress-pos=no \\
        --callgrind-out-file=cg.out build/benchmarks/zolqjr_benchmarks \\
        --benchmark_filter='FastAvx2/stereo/slow$' --benchmark_min_time=0
    tools/count-frame-parts.py cg.out build/benchmarks/zolqjr_benchmarks 95744

The last argument is the number of frames the profile processed (one iteration of the engine
benchmark: 2 s at 48 kHz in whole blocks of 512).
"""
import bisect
import collections
import os
import re
import subprocess
import sys

KERNEL_HEADERS = ['FastEngineFrame.h', 'FastEngineNetwork.h', 'LaneVector.h', 'FastFunctions.h']
# the first of these in an instruction's inlining chain names its part
PARTS = ['softplus', 'reductionShare', 'timeStep', 'detect', 'amplify', 'heardByStartDetectors', 'heardByEndDetectors',
         'startPlates', 'endPlates', 'keepStarts', 'keepEnds', 'finishNetwork', 'inverseOf', 'processFront', 'processBack',
         'updateTimes', 'updateSecondChainTimes']


def function_starts(source_dir):
    """Line numbers where each function of the kernel headers begins, per file, and the line
    ranges of processBlock's lambdas with the part each belongs to."""
    starts, lambdas = {}, []
    definition = re.compile(r'^(?=\S)(?:__attribute__ \(\(\w+\)\) )?(?:inline |constexpr |static )*[\w:<>, ]+?[ *&](\w+) \(')
    for name in KERNEL_HEADERS:
        with open(os.path.join(source_dir, name)) as f:
            lines = f.read().splitlines()
        starts[name] = [(i, m.group(1)) for i, line in enumerate(lines, 1)
                        if (m := definition.match(line)) and not line.startswith('template')]
        if name == 'FastEngineFrame.h':
            # processBlock's lambdas: reading the input belongs to the input colouration,
            # writing the output to the output stage
            for lambda_name, part in (('front', 'processFront'), ('back', 'block output copy')):
                begin = next(i for i, line in enumerate(lines, 1) if 'const auto %s = [&]' % lambda_name in line)
                end = next(i for i in range(begin, len(lines) + 1) if lines[i - 1].startswith('    };'))
                lambdas.append((begin, end, part))
    return starts, lambdas


def enclosing_function(starts, location):
    path, _, line = location.rpartition(':')
    line = line.split()[0]
    table = starts.get(os.path.basename(path))
    if not table or not line.isdigit():
        return '?'
    i = bisect.bisect_right([s for s, _ in table], int(line)) - 1
    return table[i][1] if i >= 0 else '?'


def kernel_costs(profile):
    """Instruction count per address inside the kernels' processBlock, and per function."""
    costs, per_function = collections.Counter(), collections.Counter()
    function, skip = None, False
    with open(profile, errors='replace') as f:
        for line in f:
            if skip:  # the inclusive cost line after a call
                skip = False
            elif line.startswith('fn='):
                function = line[3:].strip()
            elif line.startswith('calls='):
                skip = True
            elif line.startswith('0x'):
                address, _, count = line.split()
                per_function[function] += int(count)
                if 'processBlock<' in function and 'anonymous' in function:
                    costs[int(address, 16)] += int(count)
    return costs, per_function


def main():
    profile, binary, frames = sys.argv[1], sys.argv[2], float(sys.argv[3])
    starts, lambdas = function_starts(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'dsp'))
    costs, per_function = kernel_costs(profile)
    addresses = sorted(costs)
    lines = subprocess.run(['addr2line', '-a', '-i', '-f', '-C', '-e', binary] + ['0x%x' % a for a in addresses],
                           capture_output=True, text=True, check=True).stdout.splitlines()

    # per address: (function, location) pairs, innermost location first; the innermost function's
    # own name is the symbol's, so it is found from the location's line instead
    chains, i = [], 0
    while i < len(lines):
        if lines[i].startswith('0x'):
            chains.append([])
            i += 1
        else:
            chains[-1].append((lines[i], lines[i + 1]))
            i += 2

    parts = collections.Counter()
    for address, chain in zip(addresses, chains):
        names = [enclosing_function(starts, chain[0][1])] + [re.sub(r'\(.*', '', n).split('<')[0] for n, _ in chain[1:]]
        part = next((p for p in PARTS if p in names), None)
        if part is None:
            frame_lines = [int(line) for _, location in chain if 'FastEngineFrame.h:' in location
                           and (line := location.rpartition(':')[2].split()[0]).isdigit()]
            part = next((p for line in frame_lines for begin, end, p in lambdas if begin <= line <= end),
                        'block loop and copies')
        parts[part] += costs[address]

    print('instructions per frame in processBlock: %.1f' % (sum(costs.values()) / frames))
    for part, count in parts.most_common():
        print('  %-32s %7.1f' % (part, count / frames))
    # the drift generator is a call of its own from the gain cells
    for function, count in per_function.items():
        if function.startswith('DriftGenerator::'):
            print('  %-32s %7.1f' % (function + ' (a call)', count / frames))


if __name__ == '__main__':
    main()
