#!/usr/bin/env bash
# Windows programs linked as MSYS2's UCRT64 links them: each must take its C
# runtime from the Universal C Runtime's DLLs alone (never msvcrt.dll) and
# its C++ runtime from libstdc++-6.dll. Fails, naming what a program
# imports, where one does not.
#
#   .ci/check_ucrt_imports.sh PROGRAM...
set -euo pipefail
[ $# -gt 0 ] || { echo "check_ucrt_imports.sh: no program named" >&2; exit 2; }
for program; do
    imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p')
    if grep -qix 'msvcrt\.dll' <<<"$imports" || ! grep -q '^api-ms-win-crt-' <<<"$imports" ||
        ! grep -qx 'libstdc++-6\.dll' <<<"$imports"; then
        printf '%s is not linked as MSYS2 links it; it imports:\n%s\n' "$program" "$imports"
        exit 1
    fi
done
echo "each of $# programs takes the UCRT and the C++ runtime's DLL"
