#!/usr/bin/env python3
"""Times Sito_Eratostenesa against primesieve's generate_primes, one call per process.

Each round runs both once, in fresh processes and in alternating order, and
takes the ratio of their times; the table gives the medians of the times and
of the per-round ratios, and checks that both found the same primes.

Usage: bench/compare_sieve.py build-bench/bench/sieve_once [--rounds N]
"""

import argparse
import datetime
import statistics
import subprocess

from machine import processor

BOUNDS = [10**9, 2147483647]


def once(program, which, bound):
    out = subprocess.run([program, which, str(bound)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), (int(out[1]), int(out[2]))



def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="path of the built sieve_once")
    parser.add_argument("--rounds", type=int, default=11)
    args = parser.parse_args()

    print(f"{processor()}, {datetime.date.today().isoformat()}, "
          f"`bench/compare_sieve.py {args.program} --rounds {args.rounds}`\n")
    print("| bound | Sito_Eratostenesa (s) | generate_primes (s) | median ratio |")
    print("|---:|---:|---:|---:|")
    for bound in BOUNDS:
        ours, theirs, ratios = [], [], []
        for r in range(args.rounds):
            order = ["sito", "primesieve"] if r % 2 == 0 else ["primesieve", "sito"]
            times = {}
            found = {}
            for which in order:
                times[which], found[which] = once(args.program, which, bound)
            if found["sito"] != found["primesieve"]:
                raise SystemExit(f"bound {bound}: the two lists differ: {found}")
            ours.append(times["sito"])
            theirs.append(times["primesieve"])
            ratios.append(times["sito"] / times["primesieve"])
        print(f"| {bound} | {statistics.median(ours):.3f} | {statistics.median(theirs):.3f} "
              f"| {statistics.median(ratios):.2f} |")


if __name__ == "__main__":
    main()
