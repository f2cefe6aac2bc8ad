#!/usr/bin/env python3
"""Times Sito_Eratostenesa against primesieve's generate_primes, one call per process.

Each round runs the sieve twice and primesieve once, in fresh processes,
the order turning from round to round, and takes the ratios of their
times: the sieve to primesieve, and the sieve's second run to its first
(the A/A control: how far two runs of the same program differ here). The
table gives the medians of the times and of the per-round ratios with
their quartiles, and checks that both found the same primes. Its header
says what was measured and on what.

Usage: bench/compare_sieve.py build-bench/bench/sieve_once [--rounds N] [--bounds N ...] [--pause SECONDS]
"""

import argparse
import statistics
import subprocess

from machine import PAUSE_HELP, alternate, header, spread

BOUNDS = [10**8, 10**9, 2147483647]


def once(program, which, bound):
    out = subprocess.run([program, which, str(bound)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), (int(out[1]), int(out[2]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="path of the built sieve_once")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--pause", type=float, default=0.0, help=PAUSE_HELP)
    parser.add_argument("--bounds", type=int, nargs="+", default=BOUNDS)
    args = parser.parse_args()

    print(header(args.program))
    print("| bound | pair | median times (s) | median ratio | quartiles of the ratio |")
    print("|---:|---|---:|---:|---:|")
    runs = [("sito", "sito"), ("primesieve", "primesieve"), ("sito again", "sito")]
    for bound in args.bounds:
        times = alternate(runs, args.rounds, lambda which: once(args.program, which, bound), args.pause)
        to_primesieve = [a / b for a, b in zip(times["sito"], times["primesieve"])]
        a_a = [a / b for a, b in zip(times["sito again"], times["sito"])]
        median = {name: statistics.median(t) for name, t in times.items()}
        ratio, quartiles = spread(to_primesieve)
        print(f"| {bound} | Sito_Eratostenesa / generate_primes | {median['sito']:.3f} / {median['primesieve']:.3f} "
              f"| {ratio} | {quartiles} |")
        ratio, quartiles = spread(a_a)
        print(f"| {bound} | A/A: Sito_Eratostenesa / itself | {median['sito again']:.3f} / {median['sito']:.3f} "
              f"| {ratio} | {quartiles} |")


if __name__ == "__main__":
    main()
