#!/bin/sh
# Runs the fuzz targets of a libFuzzer build (preset fuzz), side by side.
#
#   tests/fuzz/fuzz.sh [--build DIR] [--time SECONDS | --runs N --seed S] [TARGET...]
#
# --time: each target fuzzes for that long (default 600 s), keeping what it
#   learns in DIR/corpus/TARGET, so that the next run goes on from there.
# --runs with --seed: each target tries exactly N inputs from seed S,
#   starting from the hand-chosen corpus alone and keeping nothing: the
#   same run every time (the quick test of CI).
# Targets: reader, writer, sieve (default all). Findings go to
# DIR/findings/TARGET/; the log of each to DIR/fuzz-TARGET.log, whose last
# lines are printed. The status is 1 when any target found a difference.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../../build-fuzz"
time=600
runs=""
seed=""
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift 2 ;;
    --time) time=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || set -- reader writer sieve
targets=$*

# The longest input each target is given: the reader meets numbers longer
# than its largest buffer (64 KiB); the sieve reads four bytes.
max_len() {
    case $1 in
    reader) echo 140000 ;;
    writer) echo 4096 ;;
    sieve) echo 4 ;;
    *) echo "fuzz.sh: no target $1" >&2; exit 2 ;;
    esac
}

pids=""
for target in "$@"; do
    program="$build/tests/fuzz/${target}_fuzz"
    [ -x "$program" ] || { echo "fuzz.sh: $program not built (cmake --workflow --preset fuzz)" >&2; exit 2; }
    findings="$build/findings/$target"
    mkdir -p "$findings"
    set -- -max_len="$(max_len "$target")" -timeout=60 -print_final_stats=1 -artifact_prefix="$findings/"
    if [ -n "$runs" ]; then
        seeds=$(find "$here/corpus/$target" -type f | sort | tr '\n' ',')
        set -- "$@" -runs="$runs" -seed="${seed:-1}" -seed_inputs="${seeds%,}"
    else
        mkdir -p "$build/corpus/$target"
        set -- "$@" -max_total_time="$time" ${seed:+-seed="$seed"} "$build/corpus/$target" "$here/corpus/$target"
    fi
    "$program" "$@" >"$build/fuzz-$target.log" 2>&1 &
    pids="$pids $!"
done

status=0
for pid in $pids; do
    wait "$pid" || status=1
done
for target in $targets; do
    log="$build/fuzz-$target.log"
    echo "== $target: $log"
    # The difference the target reported, if any, then how the run ended.
    grep -B1 -m1 'ERROR: libFuzzer' "$log" | head -n 1
    tail -n 12 "$log"
done
exit $status
