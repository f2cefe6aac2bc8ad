#!/usr/bin/env bash
# A program built where the compiler does not align the stack for 64-byte
# vector registers (GCC for Windows) must hold no AVX-512 code: no
# instruction that names a zmm register, which such a build may spill
# misaligned. Fails, naming the first few, where it holds any.
#
#   .ci/check_no_avx512.sh PROGRAM
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
disassembly=$(objdump -d --no-show-raw-insn "$1")
[ -n "$disassembly" ] || { echo "$1: nothing disassembled"; exit 1; }
if zmm=$(grep -E '%zmm[0-9]' <<<"$disassembly"); then
    echo "$1 holds $(wc -l <<<"$zmm") instructions on zmm registers, such as:"
    head -n 3 <<<"$zmm"
    exit 1
fi
echo "$1: no AVX-512 code"
