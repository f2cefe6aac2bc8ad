"""What the measuring machine is, for the header of each table."""

import os
import platform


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
