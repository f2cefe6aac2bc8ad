#!/bin/sh
# Runs one test program under Wine: wine_run.sh WINE PROGRAM [ARGUMENT...].
#
# Now and then, on a busy machine, Wine ends a process before the program in
# it has begun: nothing is printed and the status is a failure. A test
# program always prints before anything else (GoogleTest names what it
# runs), so a run that failed having printed nothing, and only such a run,
# is made once more, saying so on standard error. A program that truly
# fails at its start fails the second time as well. The output passes
# through as it comes; a copy tells whether there was any.
wine=$1
shift
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

run() {
    { "$wine" "$@"; echo $? >"$scratch/status"; } | tee "$scratch/out"
    status=$(cat "$scratch/status")
}

run "$@"
if [ "$status" -ne 0 ] && [ ! -s "$scratch/out" ]; then
    echo "wine_run.sh: $1 ended with status $status before printing anything; running it once more" >&2
    run "$@"
fi
exit "$status"
