#!/usr/bin/env bash
# Every test preset named must select at least one test of its build, which
# must be configured: a preset whose filter leaves nothing would pass with
# nothing tested.
#
#   .ci/check_test_presets.sh PRESET...
set -euo pipefail
[ $# -gt 0 ] || { echo "check_test_presets.sh: no test preset named" >&2; exit 1; }
for preset; do
    listing=$(ctest --preset "$preset" -N) || { printf '%s\n' "$listing"; echo "test preset $preset cannot list its tests"; exit 1; }
    grep -q '^Total Tests: [1-9]' <<<"$listing" || { echo "test preset $preset selects no test"; exit 1; }
done
echo "each of $# test presets selects tests: $*"
