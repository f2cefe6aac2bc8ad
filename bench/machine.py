"""What was measured, and on what, for the header of each table.

The header says the date, the processor and machine, the commit the
program was built from, the compiler and its flags, and the command that
made the table, so that a table in doc/benchmarks.md can be told apart
from any other and made again.
"""

import datetime
import os
import platform
import re
import shlex
import statistics
import subprocess
import sys
import time


def processor():
    """The processor's model name, as lscpu gives it."""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown processor"


def machine():
    """The processor, the cores, the memory and the kernel."""
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return f"{processor()}, {os.cpu_count()} cores, {mem:.0f} GiB, Linux {platform.release()}"


def _build_directory(program):
    """The CMake build directory that holds `program`, or None."""
    directory = os.path.dirname(os.path.abspath(program))
    while directory != os.path.dirname(directory):
        if os.path.exists(os.path.join(directory, "CMakeCache.txt")):
            return directory
        directory = os.path.dirname(directory)
    return None


def _cache(build):
    """The CMake cache of `build` as a dictionary."""
    values = {}
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            m = re.match(r"([A-Za-z_0-9]+):[A-Z]+=(.*)", line.strip())
            if m:
                values[m.group(1)] = m.group(2)
    return values


def _run(args):
    try:
        return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def _flags(build, cache):
    """The flags the sieve was compiled with: those of its library target."""
    flags_make = os.path.join(build, "CMakeFiles", "sito_sieve.dir", "flags.make")
    if os.path.exists(flags_make):
        with open(flags_make) as f:
            for line in f:
                if line.startswith("CXX_FLAGS = "):
                    return line.split("=", 1)[1].strip()
    build_type = cache.get("CMAKE_BUILD_TYPE", "")
    return " ".join(x for x in (cache.get("CMAKE_CXX_FLAGS", ""),
                                cache.get(f"CMAKE_CXX_FLAGS_{build_type.upper()}", "")) if x) + " (from the cache)"


def _commit(source):
    """The commit the sources were at, marked when they had changes on top."""
    commit = _run(["git", "-C", source, "rev-parse", "--short", "HEAD"])
    if commit is None:
        return "unknown (not a git checkout)"
    if _run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"]):
        commit += " with uncommitted changes"
    return commit


def header(program):
    """The lines that open a table measured with `program`, a built binary."""
    lines = [f"Date: {datetime.date.today().isoformat()}",
             f"Processor: {machine()}"]
    build = _build_directory(program)
    if build is None:
        lines.append(f"Build: unknown ({program} is not in a CMake build directory)")
    else:
        cache = _cache(build)
        compiler = cache.get("CMAKE_CXX_COMPILER", "c++")
        version = _run([compiler, "--version"])
        lines += [f"Commit: {_commit(cache.get('CMAKE_HOME_DIRECTORY', build))}",
                  f"Compiler: {version.splitlines()[0] if version else compiler}",
                  f"Flags: {_flags(build, cache)}"]
    command = " ".join(shlex.quote(a) for a in ["bench/" + os.path.basename(sys.argv[0]), *sys.argv[1:]])
    lines.append(f"Command: `{command}`")
    return "\n".join(f"- {line}" for line in lines) + "\n"


def spread(ratios):
    """The median of per-round ratios and their quartiles, as table text."""
    if len(ratios) < 2:
        return f"{statistics.median(ratios):.3f}", "-"
    q = statistics.quantiles(ratios, n=4)
    return f"{statistics.median(ratios):.3f}", f"{q[0]:.3f}-{q[2]:.3f}"


PAUSE_HELP = ("seconds of rest before each run, so that the memory the last run freed has gone back to a "
              "virtual machine's host and the run pays for fresh memory, as a program run now and then does "
              "(4 s is enough here; default 0: runs back to back, on memory still warm)")


def alternate(runs, rounds, run, pause=0.0):
    """Times each of `runs` (name, what) once a round, the order turning from
    round to round, so that a slow spell of a shared machine hits them all
    alike; `pause` seconds of rest before each run (PAUSE_HELP). `run(what)`
    gives the time and what was found, which must be the same for all.
    Returns each name's times, a round an entry."""
    times = {name: [] for name, _ in runs}
    for r in range(rounds):
        turn = r % len(runs)
        found = {}
        for name, what in runs[turn:] + runs[:turn]:
            time.sleep(pause)
            t, found[name] = run(what)
            times[name].append(t)
        if len(set(found.values())) != 1:
            raise SystemExit(f"their results differ: {found}")
    return times
