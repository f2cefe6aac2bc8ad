#!/usr/bin/env python3
"""Times the program listing into a pseudo-terminal against `primesieve N -p` the same way.

Each program's standard output is a new pseudo-terminal in its default
(cooked) mode, whose other side this script reads as fast as it can and
throws away, as `script -q -c ... /dev/null` does; the program's standard
input is a file holding the bound. The programs are started in turn within
each run, the order rotating from run to run, and each start is timed from
spawn to exit once all it wrote has been read. Each round gives the medians
and the ratio of every program to primesieve; the last line gives the
median of the rounds' ratios.

Several builds may be compared at once, for instance the program before
and after a change to its writing.

Usage: bench/compare_terminal.py build/sito [more builds...] [--bound 10000000] [--runs 11] [--rounds 5]
"""

import argparse
import datetime
import os
import pty
import statistics
import subprocess
import tempfile
import time

from machine import processor


def on_terminal(argv, input_path):
    """Runs argv with its output on a new pseudo-terminal; the seconds it took and the bytes shown."""
    master, slave = pty.openpty()
    with open(input_path) as f:
        t0 = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, f.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, slave, 1)])
    os.close(slave)
    shown = 0
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:  # EIO: the program has closed its side
            break
        if not chunk:
            break
        shown += len(chunk)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - t0
    os.close(master)
    if status != 0:
        raise SystemExit(f"{argv[0]} ended with status {status}")
    return elapsed, shown


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="+", help="paths of the built program (one or more builds)")
    parser.add_argument("--bound", type=int, default=10000000)
    parser.add_argument("--runs", type=int, default=11, help="starts of each program in a round")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--primesieve", default="primesieve", help="the primesieve command")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    primesieve = subprocess.run(["sh", "-c", f'command -v "{args.primesieve}"'], capture_output=True,
                                text=True, check=True).stdout.strip()

    with tempfile.TemporaryDirectory() as directory:
        input_path = os.path.join(directory, "input")
        with open(input_path, "w") as f:
            f.write(f"{args.bound}\n")
        # What each must show: its output with every LF turned into CR LF.
        commands = [[p] for p in programs] + [[primesieve, str(args.bound), "-p"]]
        expected = []
        for argv in commands:
            with open(input_path) as f:
                out = subprocess.run(argv, stdin=f, capture_output=True, check=True).stdout
            expected.append(len(out) + out.count(b"\n"))
        if any(e != expected[0] for e in expected[:-1]):
            raise SystemExit("the builds do not write the same bytes")

        names = [os.path.relpath(p) for p in programs]
        print(f"{processor()}, {datetime.date.today().isoformat()}, "
              f"`bench/compare_terminal.py {' '.join(args.programs)} --bound {args.bound} --runs {args.runs} "
              f"--rounds {args.rounds}`, output into a pseudo-terminal\n")
        print("| round | " + " | ".join(f"{n} (s)" for n in names) + " | primesieve -p (s) | " +
              " | ".join(f"ratio {n}" for n in names) + " |")
        print("|---:|" + "---:|" * (2 * len(names) + 1))
        ratios = [[] for _ in names]
        for r in range(args.rounds):
            times = [[] for _ in commands]
            for i in range(args.runs + 1):
                order = list(range(len(commands)))
                order = order[i % len(order):] + order[:i % len(order)]
                for k in order:
                    elapsed, shown = on_terminal(commands[k], input_path)
                    if shown != expected[k]:
                        raise SystemExit(f"{commands[k][0]} showed {shown} bytes, not {expected[k]}")
                    if i > 0:  # the first run warms the caches
                        times[k].append(elapsed)
            medians = [statistics.median(t) for t in times]
            row = [medians[k] / medians[-1] for k in range(len(names))]
            for k, ratio in enumerate(row):
                ratios[k].append(ratio)
            print(f"| {r + 1} | " + " | ".join(f"{m:.3f}" for m in medians) + " | " +
                  " | ".join(f"{x:.2f}" for x in row) + " |")
        print("\nMedian of the rounds' ratios to primesieve: " +
              ", ".join(f"{n} {statistics.median(x):.2f}" for n, x in zip(names, ratios)))


if __name__ == "__main__":
    main()
