#!/usr/bin/env python3
"""Times the program at a small bound against a C program that only writes the same bytes.

The peer is made here: the program is run once at the bound, and what it
wrote becomes a string that a C program writes with one call of `write`
(built with the system's cc, -O2): the least a dynamically linked program
of this system can take to start, write those bytes and end. With
`--peer cout` the peer is a C++ program writing them with std::cout, which
loads the C++ library as the program does. Both are then started in turn, the program twice,
input from a file and output to /dev/null, and each start is timed from
spawn to exit; each round gives the ratio of the medians, and the ratio of
the program's second starts to its first (the A/A control: how far two
runs of the same program differ here); the last lines give the medians of
the rounds' ratios. The header says what was measured and on what.

Usage: bench/compare_start.py build/sito [--bound 30] [--runs 500] [--rounds 5] [--peer write|cout]
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

from machine import header

def build_peer(output, directory, kind):
    """A program writing `output` (bytes) and nothing else: with one `write`
    in C, or with std::cout in C++."""
    literal = "".join(f"\\x{b:02x}" for b in output)
    if kind == "write":
        source = os.path.join(directory, "same_bytes.c")
        text = ("#include <unistd.h>\n"
                f"int main(void) {{ return write(1, \"{literal}\", {len(output)}) == {len(output)} ? 0 : 1; }}\n")
        compiler = "cc"
    else:
        source = os.path.join(directory, "same_bytes.cpp")
        text = ("#include <iostream>\n"
                f"int main() {{ std::cout.write(\"{literal}\", {len(output)}); }}\n")
        compiler = "c++"
    with open(source, "w") as f:
        f.write(text)
    peer = os.path.join(directory, "same_bytes")
    subprocess.run([compiler, "-O2", source, "-o", peer], check=True)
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
    parser.add_argument("--peer", choices=["write", "cout"], default="write",
                        help="the peer: one write in C (default), or std::cout in C++")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    with tempfile.TemporaryDirectory() as directory:
        input_path = os.path.join(directory, "input")
        with open(input_path, "w") as f:
            f.write(f"{args.bound}\n")
        with open(input_path) as f:
            output = subprocess.run([program], stdin=f, capture_output=True, check=True).stdout
        peer = build_peer(output, directory, args.peer)
        with open(input_path) as f:
            if subprocess.run([peer], stdin=f, capture_output=True, check=True).stdout != output:
                raise SystemExit("the peer does not write the same bytes")

        print(header(args.program))
        peer_name = "one write in C" if args.peer == "write" else "std::cout in C++"
        print(f"| round | program (ms) | same bytes, {peer_name} (ms) | ratio | A/A: program again / program |")
        print("|---:|---:|---:|---:|---:|")
        input_fd = os.open(input_path, os.O_RDONLY)
        null_fd = os.open(os.devnull, os.O_WRONLY)
        ratios, a_a = [], []
        programs = [program, peer, program]
        for r in range(args.rounds):
            times = [[], [], []]
            for i in range(args.runs + 20):
                # The order turns with each start, so that no one always
                # follows the same.
                for k in range(3):
                    which = (i + k) % 3
                    t = start(programs[which], input_fd, null_fd)
                    if i >= 20:  # the first starts warm the caches
                        times[which].append(t)
            ours, theirs, again = (statistics.median(t) for t in times)
            ratios.append(ours / theirs)
            a_a.append(again / ours)
            print(f"| {r + 1} | {ours * 1e3:.3f} | {theirs * 1e3:.3f} | {ratios[-1]:.3f} | {a_a[-1]:.3f} |")
        print(f"\nMedian of the rounds' ratios: {statistics.median(ratios):.3f}; "
              f"A/A: {statistics.median(a_a):.3f} (rounds {min(a_a):.3f} to {max(a_a):.3f})")


if __name__ == "__main__":
    main()
