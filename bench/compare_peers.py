#!/usr/bin/env python3
"""Times the whole program against two prime listers and writes a table.

Each command lists the primes up to a bound through a pipe into cat. The
commands run in rounds (one hyperfine run of each per round, the order
turning from round to round), so that a slow spell of a shared machine
hits them all alike; the program runs twice a round, and the ratio of its
second run to its first is the A/A control: how far two runs of the same
program differ here. The table gives the median time of the rounds, the
median of the per-round ratios to primesieve with their quartiles, and
the peak memory that /usr/bin/time -v reports. Its header says what was
measured and on what.

`primesieve -p` formats and prints every prime, a line each; at large
bounds that printing, not its sieve, is most of its time, so the ratio
to it measures mostly how fast each program writes its lines.

Peers: primesieve (Debian package primesieve) and primes (bsdgames).
Prints a table for doc/benchmarks.md.
Usage: bench/compare_peers.py SITO [--rounds N]
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

from machine import header, spread

BOUNDS = [10**7, 10**9, 2147483647]


def commands(sito, bound):
    return {
        "sito": f"echo {bound} | {sito} | cat > /dev/null",
        "primesieve -t1": f"primesieve {bound} -p -t1 | cat > /dev/null",
        "primes (bsdgames)": f"/usr/games/primes 2 {bound} | cat > /dev/null",
        "sito again": f"echo {bound} | {sito} | cat > /dev/null",
    }


def one_round(cmds, turn):
    """One run of each command, starting with the command `turn`."""
    names = list(cmds)
    order = names[turn % len(names):] + names[:turn % len(names)]
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "--runs", "1", "--style", "none", "--export-json", out.name,
                        *(cmds[name] for name in order)], check=True, stdout=subprocess.DEVNULL)
        with open(out.name) as f:
            results = json.load(f)["results"]
    return {name: r["mean"] for name, r in zip(order, results)}


def peak_memory_kib(command):
    done = subprocess.run(["/usr/bin/time", "-v", "sh", "-c", command], check=True, capture_output=True, text=True)
    return max(int(m) for m in re.findall(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sito", help="path of the built program")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    sito = os.path.abspath(args.sito)
    # "primesieve 11.0, <address>": the name and version only.
    version = subprocess.run(["primesieve", "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    version = version.split(",")[0]

    rows = []
    for bound in BOUNDS:
        cmds = commands(sito, bound)
        times = {name: [] for name in cmds}
        for r in range(args.rounds):
            for name, t in one_round(cmds, r).items():
                times[name].append(t)
            print(f"bound {bound}: round {r + 1}/{args.rounds}", file=sys.stderr)
        for name in ["sito", "primesieve -t1", "primes (bsdgames)"]:
            ratio, quartiles = spread([a / b for a, b in zip(times[name], times["primesieve -t1"])])
            rows.append((bound, name, statistics.median(times[name]), ratio, quartiles,
                         f"{peak_memory_kib(cmds[name]) / 1024:.0f}"))
        ratio, quartiles = spread([a / b for a, b in zip(times["sito again"], times["sito"])])
        rows.append((bound, "A/A: sito again / sito", statistics.median(times["sito again"]), ratio, quartiles, ""))

    print(header(args.sito) + f"- Peers: {version}, primes from bsdgames\n")
    print("| bound | program | median time (s) | median ratio (to primesieve; A/A: to sito) | quartiles of the ratio "
          "| peak memory (MiB) |")
    print("|---:|---|---:|---:|---:|---:|")
    for bound, name, median, ratio, quartiles, mib in rows:
        print(f"| {bound} | {name} | {median:.3f} | {ratio} | {quartiles} | {mib} |")


if __name__ == "__main__":
    main()
