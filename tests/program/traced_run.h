// Runs the built program under ptrace, as a debugger would, to count from
// outside what it does: the threads it starts (each a clone the kernel
// reports), and which of a set of its functions it enters (a breakpoint at
// each, taken out at its first hit). The program is left as built: nothing
// is preloaded into it and nothing of it is changed but for the moment a
// breakpoint stands. Linux on x86-64 only.
#pragma once

#include <string>
#include <vector>

#if defined(__linux__) && defined(__x86_64__)
#define SITO_TRACED_RUN 1
#include <sched.h>
#endif

struct TracedRun {
    int exit_status = -1; // -1 where a signal ended it
    int signal = 0;
    int threads_started = 0; // beyond the first
    // For each function watched, in the order asked: whether it was entered.
    std::vector<bool> entered{};
    // Why the program could not be traced here, or empty.
    std::string unavailable{};
};

#ifdef SITO_TRACED_RUN
// Runs `program` with `input` on standard input and standard output to
// /dev/null, on the processors of `processors`, in a process group of its
// own, watching the functions named (by their symbols, as the linker knows
// them). A program that has not ended within a minute is killed.
TracedRun run_traced(const std::string& program, const std::string& input, const cpu_set_t& processors,
                     const std::vector<std::string>& watched);

// The symbol of the function at `address` in this very process, or empty.
std::string symbol_in_this_process(const void* address);
#endif
