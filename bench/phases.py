#!/usr/bin/env python3
"""Each phase of the program beside the least that phase can cost on this machine.

For each bound, one table: the sieve's own work, the list's first touch,
formatting, and writing into a pipe, each in sito's time and in the time of
the least that does the same work here (bench/phases.cpp says what each
is), with the ratio. Every measure runs in a process of its own, the order
turning from round to round; the table gives medians over the rounds. Two
of sito's phases are differences within a round: the list's first touch
is the sieve in fresh memory less the sieve in memory already written, and
writing into the pipe is the listing into a pipe less the listing into
/dev/null. The A/A row is the sieve against itself in the same rounds.
Every process must report the same count of primes.

Usage: bench/phases.py build-bench/bench/phases [--bounds N ...] [--rounds N] [--pause SECONDS]
"""

import argparse
import statistics
import subprocess

from machine import PAUSE_HELP, alternate, header, spread

MODES = ["sieve", "sieve-warm", "peer-warm", "touch", "format", "copy", "pipe", "pipe-only"]

ROWS = [
    ("the sieve's own work", "sieve-warm", "peer-warm",
     "primesieve's generate_primes, one thread, into a list already written once"),
    ("the list's first touch", ("sieve", "sieve-warm"), "touch",
     "the list's pages taken from the system in one call, in huge pages where given, a byte written in each"),
    ("formatting", "format", "copy", "the listing's bytes copied into a 1 MiB buffer"),
    ("writing into a pipe to `cat`", ("pipe", "format"), "pipe-only",
     "as many bytes, from one block in the cache, written into the same pipe"),
]


def once(program, mode, bound):
    out = subprocess.run([program, mode, str(bound)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="path of the built phases")
    parser.add_argument("--bounds", type=int, nargs="+", default=[10**7, 10**9, 2147483647])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--pause", type=float, default=0.0, help=PAUSE_HELP)
    args = parser.parse_args()

    print(header(args.program))
    runs = [(m, m) for m in MODES] + [("sieve again", "sieve")]
    for bound in args.bounds:
        times = alternate(runs, args.rounds, lambda mode: once(args.program, mode, bound), args.pause)

        def sito(what):
            if isinstance(what, tuple):
                return statistics.median(a - b for a, b in zip(times[what[0]], times[what[1]]))
            return statistics.median(times[what])

        print(f"\nBound {bound}, {args.rounds} rounds:\n")
        print("| phase | sito (ms) | least (ms) | sito / least | the least |")
        print("|---|---:|---:|---:|---|")
        for name, ours, least, how in ROWS:
            a, b = sito(ours), sito(least)
            print(f"| {name} | {a * 1e3:.1f} | {b * 1e3:.1f} | {a / b:.2f} | {how} |")
        whole, _ = spread([a / b for a, b in zip(times["sieve"], times["sieve-warm"])])
        ratio, quartiles = spread([a / b for a, b in zip(times["sieve again"], times["sieve"])])
        print(f"\nThe sieve in fresh memory against it in written memory: {whole}; "
              f"A/A, the sieve against itself: {ratio} ({quartiles}).", flush=True)


if __name__ == "__main__":
    main()
