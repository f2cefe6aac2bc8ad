#!/usr/bin/env bash
# The older x86-64 processors that CI runs the program as must, between them,
# take every branch of its choice of way: one without popcnt (the plain way),
# one with popcnt but without AVX (no vector state to ask the system about),
# and one with AVX but without AVX-512 (the system asked, AVX-512 refused).
# Each model is asked under qemu-x86_64 by PROBE, which prints what the
# processor offers and the way the program takes.
#
#   .ci/check_older_processors.sh PROBE [MODEL...]   (default: .ci/older_processors)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROBE [MODEL...]" >&2; exit 2; }
probe=$1
shift
if [ $# -eq 0 ]; then
    read -r -a models <"$(dirname "$0")/older_processors"
    set -- "${models[@]}"
fi
no_popcnt="" popcnt_no_avx="" avx_no_avx512=""
for model; do
    answer=$(qemu-x86_64 -cpu "$model" "$probe" 2>/dev/null) || { echo "$model: the probe did not run"; exit 1; }
    echo "$model: $answer"
    case " $answer " in
    *" popcnt=0 "*) no_popcnt+=" $model" ;;
    *" popcnt=1 avx=0 "*) popcnt_no_avx+=" $model" ;;
    *" avx=1 avx512f=0 "*) avx_no_avx512+=" $model" ;;
    esac
done
missing=()
[ -n "$no_popcnt" ] || missing+=("one without popcnt")
[ -n "$popcnt_no_avx" ] || missing+=("one with popcnt but without AVX")
[ -n "$avx_no_avx512" ] || missing+=("one with AVX but without AVX-512")
if [ ${#missing[@]} -gt 0 ]; then
    printf 'the older processors lack %s\n' "$(IFS=,; echo "${missing[*]}" | sed 's/,/; /g')"
    exit 1
fi
echo "every branch taken: without popcnt:$no_popcnt; popcnt without AVX:$popcnt_no_avx; AVX without AVX-512:$avx_no_avx512"
