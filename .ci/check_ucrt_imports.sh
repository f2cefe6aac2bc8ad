#!/usr/bin/env bash
# Windows programs linked as MSYS2's UCRT64 links them: each must take its C
# runtime from the Universal C Runtime's DLLs alone (never msvcrt.dll) and
# its C++ runtime from libstdc++-6.dll. Fails where one does not, saying
# which of these it breaks and what it imports.
#
#   .ci/check_ucrt_imports.sh PROGRAM...
set -euo pipefail
[ $# -gt 0 ] || { echo "check_ucrt_imports.sh: no program named" >&2; exit 2; }
for program; do
    imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p')
    faults=()
    grep -qix 'msvcrt\.dll' <<<"$imports" && faults+=("it imports msvcrt.dll")
    grep -q '^api-ms-win-crt-' <<<"$imports" || faults+=("it takes no C runtime from the UCRT (api-ms-win-crt-*)")
    grep -qix 'libstdc++-6\.dll' <<<"$imports" || faults+=("it does not take the C++ runtime from libstdc++-6.dll")
    if [ ${#faults[@]} -gt 0 ]; then
        # What it imports first, so that the reasons end what is said.
        printf '%s imports:\n%s\n' "$program" "$imports"
        printf '%s is not linked as MSYS2 links it:\n' "$program"
        printf '  %s\n' "${faults[@]}"
        exit 1
    fi
done
echo "each of $# programs takes the UCRT and the C++ runtime's DLL"
