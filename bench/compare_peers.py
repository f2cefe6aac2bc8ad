#!/usr/bin/env python3
"""Times the whole program against two prime listers and writes a table.

Each command lists the primes up to a bound through a pipe into cat. The
commands run in alternating rounds (one hyperfine run of each per round), so
that a slow spell of a shared machine hits them all alike; the table gives
the median of the rounds, the ratio to primesieve, and the peak memory that
/usr/bin/time -v reports.

Peers: primesieve (Debian package primesieve) and primes (bsdgames).
Prints a table for doc/benchmarks.md.
Usage: bench/compare_peers.py SITO [--rounds N]
"""

import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

from machine import machine

BOUNDS = [10**7, 10**9, 2147483647]


def commands(sito, bound):
    return {
        "sito": f"echo {bound} | {sito} | cat > /dev/null",
        "primesieve -t1": f"primesieve {bound} -p -t1 | cat > /dev/null",
        "primes (bsdgames)": f"/usr/games/primes 2 {bound} | cat > /dev/null",
    }


def one_round(cmds):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "--runs", "1", "--style", "none", "--export-json", out.name, *cmds.values()],
                       check=True, stdout=subprocess.DEVNULL)
        with open(out.name) as f:
            results = json.load(f)["results"]
    return [r["mean"] for r in results]


def peak_memory_kib(command):
    done = subprocess.run(["/usr/bin/time", "-v", "sh", "-c", command], check=True, capture_output=True, text=True)
    return max(int(m) for m in re.findall(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sito", help="path of the built program")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    sito = os.path.abspath(args.sito)

    rows = []
    for bound in BOUNDS:
        cmds = commands(sito, bound)
        times = [[] for _ in cmds]
        for r in range(args.rounds):
            for i, t in enumerate(one_round(cmds)):
                times[i].append(t)
            print(f"bound {bound}: round {r + 1}/{args.rounds}", file=sys.stderr)
        medians = [statistics.median(t) for t in times]
        reference = medians[1]
        for (name, command), median in zip(cmds.items(), medians):
            rows.append((bound, name, median, median / reference, peak_memory_kib(command) / 1024))

    print(f"{machine()}, {datetime.date.today().isoformat()}, "
          f"`bench/compare_peers.py {args.sito} --rounds {args.rounds}`\n")
    print("| bound | program | median time (s) | time / primesieve | peak memory (MiB) |")
    print("|---:|---|---:|---:|---:|")
    for bound, name, median, ratio, mib in rows:
        print(f"| {bound} | {name} | {median:.3f} | {ratio:.2f} | {mib:.0f} |")


if __name__ == "__main__":
    main()
