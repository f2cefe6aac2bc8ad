#!/usr/bin/env python3
"""Times Sito_Eratostenesa against primesieve's generate_primes, one call per process.

Each round runs the sieve twice and primesieve once, in fresh processes,
the order turning from round to round, and takes the ratios of their
times: the sieve to primesieve, and the sieve's second run to its first
(the A/A control: how far two runs of the same program differ here). The
table gives the medians of the times and of the per-round ratios with
their quartiles, and checks that both found the same primes. Its header
says what was measured and on what.

Usage: bench/compare_sieve.py build-bench/bench/sieve_once [--rounds N]
"""

import argparse
import statistics
import subprocess

from machine import header, spread

BOUNDS = [10**8, 10**9, 2147483647]


def once(program, which, bound):
    out = subprocess.run([program, which, str(bound)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), (int(out[1]), int(out[2]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="path of the built sieve_once")
    parser.add_argument("--rounds", type=int, default=11)
    args = parser.parse_args()

    print(header(args.program))
    print("| bound | pair | median times (s) | median ratio | quartiles of the ratio |")
    print("|---:|---|---:|---:|---:|")
    runs = [("sito", "sito"), ("primesieve", "primesieve"), ("sito again", "sito")]
    for bound in BOUNDS:
        times = {name: [] for name, _ in runs}
        to_primesieve, a_a = [], []
        for r in range(args.rounds):
            turn = r % len(runs)
            found = {}
            for name, which in runs[turn:] + runs[:turn]:
                t, found[name] = once(args.program, which, bound)
                times[name].append(t)
            if len(set(found.values())) != 1:
                raise SystemExit(f"bound {bound}: the lists differ: {found}")
            to_primesieve.append(times["sito"][-1] / times["primesieve"][-1])
            a_a.append(times["sito again"][-1] / times["sito"][-1])
        median = {name: statistics.median(t) for name, t in times.items()}
        ratio, quartiles = spread(to_primesieve)
        print(f"| {bound} | Sito_Eratostenesa / generate_primes | {median['sito']:.3f} / {median['primesieve']:.3f} "
              f"| {ratio} | {quartiles} |")
        ratio, quartiles = spread(a_a)
        print(f"| {bound} | A/A: Sito_Eratostenesa / itself | {median['sito again']:.3f} / {median['sito']:.3f} "
              f"| {ratio} | {quartiles} |")


if __name__ == "__main__":
    main()
