// One processor of those a thread may use, to hold it (and the programs it
// starts, which take its affinity) to that one, as `taskset -c 0` holds a
// process. Linux only.
#pragma once

#if defined(__linux__)
#include <sched.h>

// The first processor in `allowed`, as a set of its own.
inline cpu_set_t first_processor_of(const cpu_set_t& allowed)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    return one;
}
#endif
