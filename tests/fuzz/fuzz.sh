#!/bin/sh
# Runs the fuzz targets of a libFuzzer build (preset fuzz), side by side.
#
#   tests/fuzz/fuzz.sh [--build DIR] [--work DIR] [--time SECONDS | --runs N --seed S] [TARGET...]
#
# --time: each target fuzzes for that long (default 600 s), keeping what it
#   learns in WORK/corpus/TARGET, so that the next run goes on from there.
#   WORK is fuzz-work at the top of the sources unless given: outside the
#   build, which CI removes.
# --runs with --seed: each target tries exactly N inputs from seed S,
#   starting from the hand-chosen corpus alone and keeping nothing: the
#   same run every time (the test CI runs). WORK is BUILD/fuzz-ci.
# Targets: reader, writer, sieve (default all). Findings go to
# WORK/findings/TARGET/, the log of each to WORK/TARGET.log, whose last
# lines are printed. The status is 1 when any target found a difference.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build="$top/build-fuzz"
work=""
time=600
runs=""
seed=""
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --time) time=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || set -- reader writer sieve
targets=$*
if [ -z "$work" ]; then
    if [ -n "$runs" ]; then work="$build/fuzz-ci"; else work="$top/fuzz-work"; fi
fi

# The longest input each target is given: the reader meets numbers longer
# than its largest buffer (64 KiB); the sieve reads four bytes.
for target in $targets; do
    case $target in
    reader | writer | sieve) ;;
    *) echo "fuzz.sh: no target $target (reader, writer, sieve)" >&2; exit 2 ;;
    esac
    [ -x "$build/tests/fuzz/${target}_fuzz" ] ||
        { echo "fuzz.sh: $build/tests/fuzz/${target}_fuzz not built (cmake --workflow --preset fuzz)" >&2; exit 2; }
done
max_len() {
    case $1 in
    reader) echo 140000 ;;
    writer) echo 4096 ;;
    sieve) echo 4 ;;
    esac
}

pids=""
for target in $targets; do
    findings="$work/findings/$target"
    mkdir -p "$findings"
    options="-max_len=$(max_len "$target") -timeout=60 -print_final_stats=1 -artifact_prefix=$findings/"
    if [ -n "$runs" ]; then
        seeds=$(find "$here/corpus/$target" -type f | sort | tr '\n' ',')
        # Paths without blanks: the options are split on them.
        # shellcheck disable=SC2086
        "$build/tests/fuzz/${target}_fuzz" $options -runs="$runs" -seed="${seed:-1}" -seed_inputs="${seeds%,}" \
            >"$work/$target.log" 2>&1 &
    else
        mkdir -p "$work/corpus/$target"
        # shellcheck disable=SC2086
        "$build/tests/fuzz/${target}_fuzz" $options -max_total_time="$time" ${seed:+-seed="$seed"} \
            "$work/corpus/$target" "$here/corpus/$target" >"$work/$target.log" 2>&1 &
    fi
    pids="$pids $!"
done

status=0
for pid in $pids; do
    wait "$pid" || status=1
done
for target in $targets; do
    log="$work/$target.log"
    echo "== $target: $log"
    # The difference the target reported, if any, the coverage reached (the
    # last status line that gives it), then how the run ended.
    grep -B1 -m1 'ERROR: libFuzzer' "$log" | head -n 1
    grep ' cov: ' "$log" | tail -n 1
    tail -n 12 "$log"
done
exit $status
