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
differing=()
while IFS= read -r file; do
    if ! "$format" --style=file "$file" | cmp -s - "$file"; then
        differing+=("$file")
    fi
done < <(find benchmarks dsp editor processor settings tests tools -name '*.cpp' -o -name '*.h' | sort)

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
