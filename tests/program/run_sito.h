// Runs the built program as a child process with a chosen standard input,
// standard output, environment and limits, and collects what it wrote, what
// it asked of the system and the processor time it took.
//
// Standard input and standard output are each one of their kinds, a type
// for each kind holding only what that kind can be given, and so is the
// environment: a set-up the harness cannot run (an offset into a pipe, a
// size for a file's pipe, the test shim in an environment left empty) does
// not compile. tests/program/CMakeLists.txt holds a set-up that must not.
#pragma once

#include "dialogue_cases.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <sys/resource.h>

namespace input {

// A file holding `text`, with the program's standard input `offset` bytes
// into it; RunResult::stdin_offset_after tells where the program left it.
struct File {
    std::string text{};
    std::size_t offset = 0;
};

// A pipe holding `text`, at most 64 KiB (written in one write, which must
// fit). `nonblocking`: the pipe is, as another program may leave it.
// `delay`: `text` is written only this long after the program starts.
// `writer_kept_open`: the pipe's writer stays open after `text` until the
// program ends; one that has gone 10 s without ending or writing with it
// open is let go by closing it (RunResult::input_closed_first).
struct Pipe {
    std::string text{};
    bool nonblocking = false;
    std::chrono::milliseconds delay{0};
    bool writer_kept_open = false;
};

// A pseudo-terminal on which `typed` (whole lines) is typed once the
// program has started. It neither echoes nor turns line ends into CR LF,
// so that with output::Terminal, the same terminal, the screen holds
// exactly what the program wrote.
struct Terminal {
    std::string typed{};
};

// Descriptor 0 closed.
struct Closed {};

// The file at `path`, opened for reading (a directory, say).
struct Path {
    std::string path;
};

} // namespace input

using Input = std::variant<input::File, input::Pipe, input::Terminal, input::Closed, input::Path>;

namespace output {

// A pipe that this process reads. `read_limit`: the reader closes its end
// after so many bytes. `size`: the pipe's size to start with, if not 0.
// RunResult::pipe_size tells its size once the program is done.
struct Pipe {
    std::size_t read_limit = static_cast<std::size_t>(-1);
    int size = 0;
};

// A file, read once the program is done. `size_limit`: the limit on the
// size of a file the program writes (SIGXFSZ is ignored).
struct File {
    rlim_t size_limit = RLIM_INFINITY;
};

// A pseudo-terminal: input::Terminal's, or one of its own.
struct Terminal {};

// Descriptor 1 closed.
struct Closed {};

// The file at `path`, opened for writing (/dev/full, say).
struct Path {
    std::string path;
};

} // namespace output

using Output = std::variant<output::Pipe, output::File, output::Terminal, output::Closed, output::Path>;

namespace environment {

// This process's environment, with `set` added. `shim`: the test shim
// (write_shim.cpp) preloaded, which logs the program's reads and writes
// into RunResult; `set` switches its other ways on. With
// SITO_TESTS_WITHOUT_SHIM set (to anything but empty) nothing is
// preloaded, as where the loader ignores the shim.
struct Inherited {
    std::vector<std::pair<std::string, std::string>> set{};
    bool shim = false;
};

// No environment at all, and a stack limited to `stack_limit` bytes: the
// environment's strings would take their share of so small a stack.
struct EmptyUnderStackLimit {
    rlim_t stack_limit;
};

} // namespace environment

using Environment = std::variant<environment::Inherited, environment::EmptyUnderStackLimit>;

struct RunSetup {
    Input in = input::File{};
    Output out = output::Pipe{};
    Environment environment = environment::Inherited{};
    // Where the system has no such limit (RLIMIT_AS), any other value is
    // reported in RunResult::setup_failure.
    rlim_t address_space_limit = RLIM_INFINITY;
    bool ignore_sigpipe = false; // start with SIGPIPE ignored
    bool run_twice = false;      // run the program twice in a row on the same standard input
    // Receives standard output piece by piece, from a pipe, a terminal or
    // a file; by default it is kept in RunResult::out.
    std::function<void(std::string_view)> on_output{};
    // The program run in sito's place (the harness's own tests run stand-ins
    // for bad programs); empty: sito itself.
    std::string program{};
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
    int pipe_size = 0; // with output::Pipe: the pipe's size when the program is done
    // With input::Pipe's writer_kept_open: the program went 10 s without
    // ending or writing with its input open, and the input was closed to
    // let it go on.
    bool input_closed_first = false;
    // What the child could not set up before starting the program (a limit
    // the system refuses, say), or empty; the program did not run then.
    std::string setup_failure{};
    // With the shim: why it did not act in the program (it logged not even
    // the question, which the program was seen to write), or empty; the
    // sizes of the writes to standard output asked for, and the reads of
    // standard input.
    std::string shim_missing{};
    std::vector<std::size_t> writes{};
    std::vector<ReadCall> reads{};
    // With input::File: its offset when the program was done.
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

// The checks that the dialogue tests draw their verdicts with, each shown
// by the harness's own tests to fail on a stand-in for a program that goes
// wrong in that way (run_sito_test.cpp). Each reports the first fault it
// finds, no more.

// Checks the logged write sizes of a run: the question in one write, then
// `listing` in writes that each end on a line end, each a block of `block`
// bytes or at most a line more, but the last, which may be shorter.
void expect_question_then_blocks_of_whole_lines(const std::vector<std::size_t>& sizes, const std::string& listing,
                                                std::size_t block);

// Checks the logged reads of a pipe: `taken` reads of a byte each, so that
// nothing after the number's end is taken from the next reader.
void expect_pipe_read_a_byte_at_a_time(const std::vector<ReadCall>& reads, std::size_t taken);

// Checks the logged reads of a file and where they left it: blocks of one
// size, a page or more, as few as reach `taken` bytes past `start`, each
// full but the last, and the offset set back to `start` + `taken`.
void expect_file_read_in_blocks_and_set_back(const RunResult& result, std::size_t start, std::size_t taken);

// Checks that a program that waited `wait` for its input slept through it:
// a wait that kept asking would take a processor's second for the second,
// and a fifth of that is allowed.
void expect_slept_through(const RunResult& result, std::chrono::milliseconds wait);
