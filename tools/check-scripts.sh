#!/usr/bin/env bash
# Runs shellcheck over the tree's shell scripts and prints what it finds; exits 1 if it finds
# anything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts=(./.ci/run)
while IFS= read -r -d '' file; do
    case "$file" in ./build*/*) continue ;; esac
    scripts+=("$file")
done < <(find . -path ./.git -prune -o -type f -name '*.sh' -print0 | sort -z)

shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no findings"
