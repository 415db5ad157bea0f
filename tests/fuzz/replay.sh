#!/bin/bash
# replay.sh SEED_GENERATOR REPLAY KIND FUZZ_SOURCE_DIR
# Regenerates the seeds, then runs the reader once over the seeds, the kept
# corpus and the regression cases of KIND.
set -euo pipefail
gen=$1 replay=$2 kind=$3 src=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" "$work/seeds"
inputs=("$work/seeds/$kind")
for dir in "$src/corpus/$kind" "$src/regressions/$kind"; do
    [ -d "$dir" ] && inputs+=("$dir")
done
# The readers' files go to the private folder too.
TMPDIR="$work" "$replay" "${inputs[@]}" 2>"$work/stderr" || {
    tail -n 50 "$work/stderr"
    exit 1
}
# libpng and libjpeg explain broken inputs on standard error; sanitizers
# report there too, and only those count as failures.
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/stderr"; then
    exit 1
fi
