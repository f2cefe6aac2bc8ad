#!/usr/bin/env python3
"""A/B of two ways of doing one job, beside an A/A control, in fresh processes.

Each round runs A, B and A again, each in a process of its own, the order
turning from round to round, and takes two ratios: B to A (the A/B) and A's
second run to its first (the A/A control: how far two runs of the same
thing differ here). A way is worth keeping only where its A/B lies beyond
the spread of the A/A. The table gives the medians of the times and of the
per-round ratios, with their quartiles. Its header says what was measured
and on what.

Two kinds of A and B:
- sieve: two ways of the sieve alone, as bench/sieve_once names them
  (`sito:DECODER`; `sieve_once ways` lists those this processor
  runs), timed by sieve_once around the one call; or, given two builds
  of sieve_once, the sieve of each;
- program: two builds of the whole program, each listing the primes up to
  the bound through a pipe into `wc -c` (the byte counts must agree), or
  with `--into null` into /dev/null, where the writing is a larger share
  of the time; timed from start to end. Before the rounds, each bound's
  listing is checked to be the same bytes from both builds (`cksum`). The
  header describes build B, the one under trial.

The slowest run of each is given too: a way that gains in the median may
still have runs far slower than the other's slowest.

Usage: bench/compare_ways.py sieve build-bench/bench/sieve_once WAY_A WAY_B [options]
       bench/compare_ways.py sieve BUILD_A/bench/sieve_once BUILD_B/bench/sieve_once [options]
       bench/compare_ways.py program BUILD_A/sito BUILD_B/sito [--into pipe|null] [options]
Options: [--bounds N ...] [--rounds N] [--pause SECONDS]
"""

import argparse
import os
import shlex
import statistics
import subprocess
import time

from machine import PAUSE_HELP, alternate, header, spread


def sieve_run(program, way, bound):
    out = subprocess.run([program, way, str(bound)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), (int(out[1]), int(out[2]))


def shell(line):
    """Runs a shell command line whose pipeline fails if any of its programs
    does; what it printed."""
    return subprocess.run(["bash", "-c", "set -o pipefail; " + line], check=True, capture_output=True).stdout


def program_output(program, bound, into):
    """What the program's listing goes into, as a shell command line."""
    sink = "| wc -c" if into == "pipe" else "> /dev/null"
    return f"echo {bound} | {shlex.quote(program)} {sink}"


def program_run(program, bound, into):
    t0 = time.perf_counter()
    printed = shell(program_output(program, bound, into))
    return time.perf_counter() - t0, printed


def same_listing(a, b, bound):
    """Stops unless both builds list the same bytes up to `bound`."""
    sums = [shell(f"echo {bound} | {shlex.quote(p)} | cksum") for p in (a, b)]
    if sums[0] != sums[1]:
        raise SystemExit(f"the builds list different bytes up to {bound}: {sums}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["sieve", "program"])
    parser.add_argument("subject", nargs="+",
                        help="sieve: sieve_once, way A, way B; program: build A, build B")
    parser.add_argument("--bounds", type=int, nargs="+", default=[10**9, 2147483647])
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--pause", type=float, default=0.0, help=PAUSE_HELP)
    parser.add_argument("--into", choices=["pipe", "null"],
                        help="program: where the listing goes (default: a pipe into wc -c)")
    args = parser.parse_args()

    if args.kind == "sieve":
        if args.into:
            parser.error("--into is for program")
        if len(args.subject) == 3:
            program, a, b = args.subject
            program = os.path.abspath(program)
            run = lambda which, bound: sieve_run(program, which, bound)  # noqa: E731
            label = program
        elif len(args.subject) == 2:
            a, b = (os.path.abspath(p) for p in args.subject)
            run = lambda which, bound: sieve_run(which, "sito", bound)  # noqa: E731
            label = b
        else:
            parser.error("sieve takes sieve_once, way A and way B, or two builds of sieve_once")
    else:
        if len(args.subject) != 2:
            parser.error("program takes build A and build B")
        a, b = (os.path.abspath(p) for p in args.subject)
        for bound in args.bounds:
            same_listing(a, b, bound)
        into = args.into or "pipe"
        run = lambda which, bound: program_run(which, bound, into)  # noqa: E731
        label = b  # the build under trial, usually this checkout's

    print(header(label))
    print(f"- A: `{a}`\n- B: `{b}`\n")
    print("| bound | median times A / B / A again (s) | A/B: B / A | quartiles | A/A: A again / A | quartiles "
          "| slowest A / B / A again (s) |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    runs = [("a", a), ("b", b), ("a again", a)]
    for bound in args.bounds:
        times = alternate(runs, args.rounds, lambda which: run(which, bound), args.pause)
        b_to_a = [x / y for x, y in zip(times["b"], times["a"])]
        a_a = [x / y for x, y in zip(times["a again"], times["a"])]
        m = {name: statistics.median(t) for name, t in times.items()}
        ratio, quartiles = spread(b_to_a)
        ratio_aa, quartiles_aa = spread(a_a)
        slowest = {name: max(t) for name, t in times.items()}
        print(f"| {bound} | {m['a']:.3f} / {m['b']:.3f} / {m['a again']:.3f} | {ratio} | {quartiles} "
              f"| {ratio_aa} | {quartiles_aa} "
              f"| {slowest['a']:.3f} / {slowest['b']:.3f} / {slowest['a again']:.3f} |", flush=True)


if __name__ == "__main__":
    main()
