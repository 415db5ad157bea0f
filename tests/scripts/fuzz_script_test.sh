#!/bin/bash
# The fuzz script's own logic, without fuzzing: which input folders a run is
# given, when a run counts as done, and where package sources come from.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/fuzz_run.sh"
. "$root/scripts/lib/fuzz_deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Folders git does not keep are left out, so libFuzzer never meets a missing one.
cd "$work"
mkdir -p seeds/jpeg tests/fuzz/corpus/jpeg tests/fuzz/corpus/png tests/fuzz/regressions/png
FUZZ_SEEDS=seeds FUZZ_CORPUS=corpus
got=$(fuzz_inputs jpeg | tr '\n' ' ')
[ "$got" = "corpus/jpeg seeds/jpeg tests/fuzz/corpus/jpeg " ] || fail "jpeg inputs: $got"
got=$(fuzz_inputs png | tr '\n' ' ')
[ "$got" = "corpus/png tests/fuzz/corpus/png tests/fuzz/regressions/png " ] || fail "png inputs: $got"
[ -d corpus/png ] || fail "the new corpus folder is not made"
mkdir -p tests/golden/recordings
got=$(fuzz_inputs recording | tr '\n' ' ')
[ "$got" = "corpus/recording tests/golden/recordings " ] || fail "recording inputs: $got"

# A run counts only when libFuzzer exited cleanly after its whole time.
printf 'INFO: Seed: 1\n#5\tDONE   cov: 10\nDone 123 runs in 61 second(s)\n' >done.log
printf 'INFO: Seed: 1\nDone 123 runs in 12 second(s)\n' >short.log
printf "No such file or directory: tests/fuzz/regressions/jpeg; exiting\n" >missing.log
printf '==1==ERROR: AddressSanitizer: heap-buffer-overflow\n' >crash.log
fuzz_ran_fully jpeg done.log 60 0 2>err || fail "a full run is refused: $(cat err)"
for c in "short.log 0" "missing.log 1" "done.log 1" "crash.log 1" "missing.log 0"; do
    set -- $c
    if fuzz_ran_fully jpeg "$1" 60 "$2" 2>err; then
        fail "$1 with status $2 passes"
    elif ! grep -q "FAILED: the jpeg fuzzer" err; then
        fail "$1 with status $2 fails without saying so"
    fi
done

# Source entries come from the apt configuration, in both formats, with their
# options kept, and nothing else is written. The archive in the made-up
# configuration is the machine's own, read from its configuration.
eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
archive=$({
    sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' "$parts"*.sources
    sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]*\)\?\([^[:space:]]*\).*/\2/p' "$list" "$parts"*.list
} 2>/dev/null | head -n 1)
[ -n "$archive" ] || fail "the machine's apt configuration names no archive"
mkdir -p etc/parts
cat >etc/sources.list <<LIST
# a comment
deb [arch=amd64] $archive stable main
deb-src $archive stable main
LIST
cat >etc/parts/os.sources <<LIST
Types: deb
URIs: $archive
Suites: stable stable-updates
Components: main
LIST
echo "deb $archive testing contrib" >etc/parts/extra.list
echo "deb $archive unstable non-free" >etc/parts/disabled.list.off
printf 'Dir::Etc::SourceList "%s/etc/sources.list";\nDir::Etc::SourceParts "%s/etc/parts/";\n' \
    "$work" "$work" >apt.conf
APT_CONFIG=$work/apt.conf write_source_lists out 2>err || fail "write_source_lists: $(cat err)"
expected="deb-src [arch=amd64] $archive stable main"$'\n'"deb-src $archive testing contrib"
[ "$(cat out/machine.list)" = "$expected" ] || fail "one-line entries: $(cat out/machine.list)"
[ "$(grep -c '^Types: deb-src$' out/os.sources)" = 1 ] && grep -q "^Suites: stable stable-updates$" out/os.sources ||
    fail "deb822 entries: $(cat out/os.sources)"
[ "$(ls out | tr '\n' ' ')" = "machine.list os.sources " ] || fail "files written: $(ls out)"
printf 'Dir::Etc::SourceList "%s/none";\nDir::Etc::SourceParts "%s/none/";\n' "$work" "$work" >apt.conf
APT_CONFIG=$work/apt.conf write_source_lists empty 2>/dev/null && fail "no sources found, yet success"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
