#!/usr/bin/env python3
"""Times the program at a small bound against a C++ program that only writes the same bytes.

The peer is made here: the program is run once at the bound, and what it
wrote becomes a string that a C++ program writes with std::cout (built with
the system's c++, -O2). Both are then started alternately, input from a
file and output to /dev/null, and each start is timed from spawn to exit;
each round gives the ratio of the medians, and the last line the median of
the rounds' ratios.

Usage: bench/compare_start.py build/sito [--bound 30] [--runs 500] [--rounds 5]
"""

import argparse
import datetime
import os
import statistics
import subprocess
import tempfile
import time

from machine import processor



def build_peer(output, directory):
    """A C++ program writing `output` (bytes) and nothing else."""
    literal = "".join(f"\\x{b:02x}" for b in output)
    source = os.path.join(directory, "same_bytes.cpp")
    with open(source, "w") as f:
        f.write("#include <iostream>\n"
                f"int main() {{ std::cout.write(\"{literal}\", {len(output)}); }}\n")
    peer = os.path.join(directory, "same_bytes")
    subprocess.run(["c++", "-O2", source, "-o", peer], check=True)
    return peer


def start(program, input_fd, null_fd):
    os.lseek(input_fd, 0, os.SEEK_SET)
    t0 = time.perf_counter()
    pid = os.posix_spawn(program, [program], os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, input_fd, 0), (os.POSIX_SPAWN_DUP2, null_fd, 1)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - t0
    if status != 0:
        raise SystemExit(f"{program} ended with status {status}")
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="path of the built program")
    parser.add_argument("--bound", type=int, default=30)
    parser.add_argument("--runs", type=int, default=500, help="starts of each program in a round")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    with tempfile.TemporaryDirectory() as directory:
        input_path = os.path.join(directory, "input")
        with open(input_path, "w") as f:
            f.write(f"{args.bound}\n")
        with open(input_path) as f:
            output = subprocess.run([program], stdin=f, capture_output=True, check=True).stdout
        peer = build_peer(output, directory)
        with open(input_path) as f:
            if subprocess.run([peer], stdin=f, capture_output=True, check=True).stdout != output:
                raise SystemExit("the peer does not write the same bytes")

        print(f"{processor()}, {datetime.date.today().isoformat()}, "
              f"`bench/compare_start.py {args.program} --bound {args.bound} --runs {args.runs} "
              f"--rounds {args.rounds}`\n")
        print("| round | program (ms) | same bytes with std::cout (ms) | ratio |")
        print("|---:|---:|---:|---:|")
        input_fd = os.open(input_path, os.O_RDONLY)
        null_fd = os.open(os.devnull, os.O_WRONLY)
        ratios = []
        for r in range(args.rounds):
            ours, theirs = [], []
            for i in range(args.runs + 20):
                a = start(program, input_fd, null_fd)
                b = start(peer, input_fd, null_fd)
                if i >= 20:  # the first starts warm the caches
                    ours.append(a)
                    theirs.append(b)
            ratio = statistics.median(ours) / statistics.median(theirs)
            ratios.append(ratio)
            print(f"| {r + 1} | {statistics.median(ours) * 1e3:.3f} | {statistics.median(theirs) * 1e3:.3f} "
                  f"| {ratio:.2f} |")
        print(f"\nMedian of the rounds' ratios: {statistics.median(ratios):.2f}")


if __name__ == "__main__":
    main()
