// Runs the built program as a child process with a chosen standard input,
// standard output and resource limits, and collects what it wrote, what it
// asked of the system and the processor time it took.
#pragma once

#include "dialogue_cases.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/resource.h>

struct RunSetup {
    std::string input{};      // what standard input holds
    bool close_stdin = false; // start with descriptor 0 closed instead
    std::string stdin_path{}; // or open this path as standard input
    bool stdin_pipe = false;  // `input` through a pipe (at most 64 KiB), not a file
    // Or a pseudo-terminal, on which `input` (whole lines) is typed at the
    // start. It neither echoes nor turns line ends into CR LF, so that with
    // Out::Terminal the screen holds exactly what the program wrote.
    bool stdin_terminal = false;
    std::size_t stdin_offset = 0; // with a file: standard input starts this far into it
    // With stdin_pipe: the pipe is non-blocking, and `input` is written
    // only this long after the program starts.
    bool stdin_nonblocking = false;
    std::chrono::milliseconds input_delay{0};
    // With input_delay and Out::Pipe: the pipe's writer stays open after
    // `input`, until the program's output ends.
    bool input_kept_open = false;
    // Out::Terminal: the pseudo-terminal of stdin_terminal, or one of its own.
    enum class Out { Pipe, DevFull, Closed, File, Terminal } out = Out::Pipe;
    // Where the system has no such limit (RLIMIT_AS), any other value is
    // reported in RunResult::setup_failure.
    rlim_t address_space_limit = RLIM_INFINITY;
    rlim_t file_size_limit = RLIM_INFINITY; // with Out::File; SIGXFSZ is ignored
    // The child's stack limit, if not 0. The program then starts with an
    // empty environment, whose strings would take their share of the stack.
    rlim_t stack_limit = 0;
    std::vector<std::pair<std::string, std::string>> environment{}; // set in the child
    // Preload the test shim (write_shim.cpp), which logs the program's reads
    // and writes into RunResult; `environment` switches its other ways on.
    // With SITO_TESTS_WITHOUT_SHIM set (to anything but empty) nothing is
    // preloaded, as where the loader ignores the shim.
    bool shim = false;
    bool ignore_sigpipe = false; // start with SIGPIPE ignored
    bool run_twice = false;      // run the program twice in a row on the same standard input
    // With Out::Pipe: the reader closes its end after this many bytes.
    std::size_t read_limit = static_cast<std::size_t>(-1);
    int pipe_size = 0; // with Out::Pipe: the pipe's size to start with, if not 0
    // Receives standard output piece by piece; by default it is kept in
    // RunResult::out.
    std::function<void(std::string_view)> on_output{};
};

// A read of standard input: the bytes asked for and the bytes given, or -1.
struct ReadCall {
    std::size_t asked = 0;
    long long got = 0;
    bool operator==(const ReadCall&) const = default;
};

inline void PrintTo(const ReadCall& call, std::ostream* os)
{
    *os << call.asked << " asked, " << call.got << " given";
}

struct RunResult {
    std::string out;
    std::string err;
    int exit_status = -1; // -1 when the child was killed by a signal
    int signal = 0;
    int pipe_size = 0; // with Out::Pipe: the pipe's size when the program is done
    // With input_kept_open: the program wrote nothing for 10 s with its
    // input open, and the input was closed to let it go on.
    bool input_closed_first = false;
    // What the child could not set up before starting the program (a limit
    // the system refuses, say), or empty; the program did not run then.
    std::string setup_failure{};
    // With `shim`: why it did not act in the program (it logged not even the
    // question), or empty; the sizes of the writes to standard output asked
    // for, and the reads of standard input.
    std::string shim_missing{};
    std::vector<std::size_t> writes{};
    std::vector<ReadCall> reads{};
    // With a file as standard input: its offset when the program was done.
    long long stdin_offset_after = -1;
    // The processor time, user and system, that the program took.
    double cpu_seconds = 0;
};

RunResult run_sito(const RunSetup& setup);

// Why the test shim is left out of every run, or empty: the tests are run
// without it (SITO_TESTS_WITHOUT_SHIM), as where the loader ignores it.
std::string shim_left_out();

// Why a limit on the address space cannot be tried here, or empty: the
// system has no such limit, refuses it, or accepts it without enforcing
// it (a child under the limit still maps memory beyond it).
std::string address_space_limit_unavailable();

// A new empty file under the tests' temporary directory, its name starting
// with stem and unique, so that runs of the suite side by side never share it.
std::string unique_temporary_path(const std::string& stem);

// Checks the logged write sizes of a run: the question in one write, then
// `listing` in writes that each end on a line end, each a block of `block`
// bytes or at most a line more, but the last, which may be shorter.
void expect_question_then_blocks_of_whole_lines(const std::vector<std::size_t>& sizes, const std::string& listing,
                                                std::size_t block);
