#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format describes and lists
# the files that are not; with --fix, rewrites those files in place. Debian 12's clang-format
# (version 14) is the reference: another version may lay the same code out differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
format=${CLANG_FORMAT:-clang-format}

fix=false
case "${1:-}" in
    --fix) fix=true ;;
    "") ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

cd "$root"
# Every folder but the hidden ones and the build trees, as the include check reads them.
mapfile -t sources < <(find . \( -path './.*' -o -path './build*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -printf '%P\n' | sort)

# A dry run reports every place that would change as "FILE:LINE:COLUMN: warning: ...".
report=$("$format" --style=file --dry-run "${sources[@]}" 2>&1) || { echo "$report" >&2; exit 2; }
mapfile -t differing < <(grep -- '-Wclang-format-violations' <<< "$report" | cut -d: -f1 | sort -u)

if [ "${#differing[@]}" -eq 0 ]; then
    exit 0
fi

if $fix; then
    "$format" --style=file -i "${differing[@]}"
    printf 'reformatted %s\n' "${differing[@]}"
    exit 0
fi

printf '%s\n' "${differing[@]}"
echo "${#differing[@]} files differ from .clang-format; tools/check-format.sh --fix rewrites them" >&2
exit 1
