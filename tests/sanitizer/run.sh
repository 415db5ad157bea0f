#!/bin/bash
# Runs one program of the sanitizer build. The ASan runtime must come first
# in the library list, and Mesa's software driver stays loaded until exit so
# that LeakSanitizer can name its frames and the suppressions can match them.
here=$(cd "$(dirname "$0")" && pwd)
asan=$(gcc -print-file-name=libasan.so.8)
preload="$asan"
for dri in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/*/dri/swrast_dri.so; do
    if [ -e "$dri" ]; then
        preload="$preload:$dri"
        break
    fi
done
export LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$@"
