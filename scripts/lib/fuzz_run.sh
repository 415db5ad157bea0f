# Sourced by scripts/fuzz: what one fuzzer run is given, and whether it ran.

# The input folders of reader KIND that exist (the golden recordings too for
# the recording reader), one a line: its new corpus
# (FUZZ_CORPUS/KIND, made here), the generated seeds (FUZZ_SEEDS/KIND), the
# kept corpus and the regression cases. git keeps no empty folder, and
# libFuzzer stops at once on a folder that is not there.
fuzz_inputs() {
    local kind=$1 dir
    mkdir -p "$FUZZ_CORPUS/$kind"
    echo "$FUZZ_CORPUS/$kind"
    # The recording reader starts from the golden recordings.
    [ "$kind" = recording ] && echo tests/golden/recordings
    for dir in "$FUZZ_SEEDS/$kind" "tests/fuzz/corpus/$kind" "tests/fuzz/regressions/$kind"; do
        [ -d "$dir" ] && echo "$dir"
    done
    return 0
}

# Succeeds when the fuzzer of reader KIND, ending with STATUS and writing LOG,
# fuzzed for SECONDS: it exited cleanly and says it ran that long. Otherwise
# says why on standard error and fails.
fuzz_ran_fully() {
    local kind=$1 log=$2 seconds=$3 status=$4 ran
    # A timed run ends with "Done N runs in S second(s)".
    ran=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n1)
    if [ "$status" -ne 0 ]; then
        echo "FAILED: the $kind fuzzer exited with status $status after ${ran:-0} of ${seconds}s; see $log" >&2
        return 1
    fi
    if [ -z "$ran" ] || [ "$ran" -lt "$seconds" ]; then
        echo "FAILED: the $kind fuzzer ran ${ran:-0} of ${seconds}s; see $log" >&2
        return 1
    fi
}
