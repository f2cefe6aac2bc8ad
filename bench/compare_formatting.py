#!/usr/bin/env python3
"""Formatting of two builds side by side, each beside a plain copy of the same bytes.

Each round runs, in fresh processes and in a turning order, `phases format`
of build A, of build B and of A again (the A/A control), `phases
format-warm` of B (its buffer already written), `phases format-plain` of B
(the plain way, as on a processor without the faster ways) and `phases
copy` of B (the listing's bytes copied into a 1 MiB buffer already
written: the least formatting costs). The table gives the medians of the
times and of the per-round ratios with their quartiles; every run must
handle as many numbers. Its header describes build B.

Usage: bench/compare_formatting.py BUILD_A/bench/phases BUILD_B/bench/phases [--bounds N ...] [--rounds N]
       [--pause SECONDS]
"""

import argparse
import statistics

from machine import PAUSE_HELP, alternate, header, spread
from phases import once


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("a", help="path of build A's phases (the one before)")
    parser.add_argument("b", help="path of build B's phases (the one under trial)")
    parser.add_argument("--bounds", type=int, nargs="+", default=[10**7, 10**9, 2147483647])
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--pause", type=float, default=0.0, help=PAUSE_HELP)
    args = parser.parse_args()

    print(header(args.b))
    print(f"- A: `{args.a}`\n- B: `{args.b}`\n")
    runs = [("A", (args.a, "format")), ("B", (args.b, "format")), ("A again", (args.a, "format")),
            ("B warm", (args.b, "format-warm")), ("B plain", (args.b, "format-plain")), ("copy", (args.b, "copy"))]
    ratios = [("B / A", "B", "A"), ("A/A: A again / A", "A again", "A"), ("B plain / A", "B plain", "A"),
              ("B / copy", "B", "copy"), ("B warm / copy", "B warm", "copy"), ("B plain / copy", "B plain", "copy")]
    print("| bound | " + " | ".join(f"{name} (ms)" for name, _ in runs) + " | "
          + " | ".join(name for name, _, _ in ratios) + " |")
    print("|---:" * (1 + len(runs) + len(ratios)) + "|")
    for bound in args.bounds:
        times = alternate(runs, args.rounds, lambda what: once(what[0], what[1], bound), args.pause)
        cells = [f"{statistics.median(times[name]) * 1e3:.2f}" for name, _ in runs]
        for _, top, bottom in ratios:
            median, quartiles = spread([x / y for x, y in zip(times[top], times[bottom])])
            cells.append(f"{median} ({quartiles})")
        print(f"| {bound} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
