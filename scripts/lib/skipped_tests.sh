#!/bin/bash
# Prints a line for each test a ctest run reported skipped, with its reason
# (the test's own output, less GoogleTest's banners):
#   scripts/lib/skipped_tests.sh BUILD/Testing/Temporary/LastTest.log
set -euo pipefail
awk '
/^[0-9]+\/[0-9]+ Testing: / { name = $3; out = ""; inside = 0; next }
/^<end of output>$/ { inside = 0; next }
inside && !/^\[/ && !/^-+$/ && !/^Note: Google Test filter/ && !/^$/ { out = out (out == "" ? "" : " ") $0; next }
/^Output:$/ { inside = 1; next }
/^Skip regular expression found in output|^Test Skipped/ { print name ": " out }
' "$1"
