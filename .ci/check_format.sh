#!/usr/bin/env bash
# Formatting: every C++ source named (by default every one git tracks) must
# be as clang-format 14 writes it by .clang-format; any difference fails.
#
#   .ci/check_format.sh [FILE...]
set -euo pipefail
if [ $# -eq 0 ]; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
    set -- "${sources[@]}"
fi
[ $# -gt 0 ] || { echo "no sources to check"; exit 1; }
"${CLANG_FORMAT:-clang-format-14}" --dry-run --Werror "$@"
echo "$# sources formatted as .clang-format says"
