// A stand-in for the program, run by the harness's own tests in its place:
// it holds the same dialogue for a small bound (the question, the number
// read, the header and a prime a line), reading and writing as the program
// does (but for the size of an output pipe, left as it is), unless
// BAD_PROGRAM_FAULT names one way of going wrong. Each fault is one that a
// dialogue test must catch through the harness; the harness's tests show
// that the harness reports it. A name not among these ends it with status 2.
//
//   killed_at_start          death by SIGSEGV before the question
//   exit_1_after_listing     the exact listing, then exit status 1
//   exit_141_after_listing   the exact listing, then exit status 141
//   killed_after_listing     the exact listing, then death by SIGSEGV
//   error_after_listing      the exact listing and a line on standard error
//   line_across_writes       blocks of exactly a block's bytes, lines cut
//   header_alone             the header in a write of its own
//   small_blocks             blocks of 4 KiB
//   large_blocks             blocks four times too large
//   listing_before_question  the listing first, the question after it
//   question_split           the question in two writes
//   header_before_question   the header written before the question
//   reads_ahead              the input read in blocks of 4 KiB, never set back
//   busy_wait                a non-blocking input asked again and again
//   burns_user, burns_system 0.3 s of processor time of that kind first

#include "dialogue_cases.h"
#include "reference_primes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's own lines, as the tests expect them.
constexpr std::string_view question = prompt_line;

constexpr auto faults = std::to_array<std::string_view>(
    {"killed_at_start", "exit_1_after_listing", "exit_141_after_listing", "killed_after_listing", "error_after_listing",
     "line_across_writes", "header_alone", "small_blocks", "large_blocks", "listing_before_question", "question_split",
     "header_before_question", "reads_ahead", "busy_wait", "burns_user", "burns_system"});

std::string fault;

bool is(std::string_view name)
{
    return fault == name;
}

void write_all(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            std::exit(1);
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
}

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Takes processor time until 0.3 s of the kind asked for are counted, or
// 5 s have passed in all.
void burn(bool system)
{
    volatile unsigned sink = 0;
    for (;;) {
        for (unsigned k = 0; k < 1000; ++k) {
            if (system) {
                sink = sink + static_cast<unsigned>(::getppid());
            } else {
                for (unsigned j = 0; j < 1000; ++j) {
                    sink = sink * 31 + j;
                }
            }
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double user = seconds(usage.ru_utime);
        const double kernel = seconds(usage.ru_stime);
        if ((system ? kernel : user) >= 0.3 || user + kernel >= 5) {
            return;
        }
    }
}

// Reads into `buffer`: waits for a non-blocking input that has nothing yet
// (or, busy_wait, asks again at once). Nothing at the end or on a failure.
std::size_t read_some(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) {
            if (is("busy_wait")) {
                // At least what a busy machine would leave it, so that the
                // verdict does not hang on how much of the processor it had.
                burn(false);
            }
            return static_cast<std::size_t>(got);
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!is("busy_wait")) {
                pollfd ready{STDIN_FILENO, POLLIN, 0};
                ::poll(&ready, 1, -1);
            }
        } else if (errno != EINTR) {
            return 0;
        }
    }
}

// The number at the start of the input, after blanks, taken with the one
// character that ends it; -1 where there is none. A terminal gives a line
// a read, a pipe a byte, a file a block, set back to just after that
// character; reads_ahead reads blocks of any input and leaves them read.
long read_bound()
{
    struct stat input {};
    const bool file = ::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode);
    const std::size_t chunk = (file || ::isatty(STDIN_FILENO) || is("reads_ahead")) ? 4096 : 1;
    std::array<char, 4096> buffer{};
    long bound = -1;
    for (;;) {
        const std::size_t got = read_some(buffer.data(), chunk);
        for (std::size_t k = 0; k < got; ++k) {
            const char c = buffer[k];
            if (c >= '0' && c <= '9' && bound < 100000000) {
                bound = (bound < 0 ? 0 : bound * 10) + (c - '0');
            } else if (bound >= 0 || (c != ' ' && c != '\t' && c != '\n' && c != '\r')) {
                if (file && !is("reads_ahead")) {
                    ::lseek(STDIN_FILENO, static_cast<off_t>(k + 1) - static_cast<off_t>(got), SEEK_CUR);
                }
                return bound;
            }
        }
        if (got == 0) {
            return bound;
        }
    }
}

// The listing in writes: each a block of whole lines, the block's size or
// at most a line more, 64 KiB onto a terminal and 1 MiB elsewhere, but the
// last; or as the fault has it.
void write_listing(long bound)
{
    std::string text(header);
    for (const int prime : reference_primes(static_cast<int>(bound))) {
        text += std::to_string(prime) + '\n';
    }
    std::size_t block = ::isatty(STDOUT_FILENO) ? std::size_t{64} << 10 : std::size_t{1} << 20;
    if (is("large_blocks")) {
        block *= 4;
    } else if (is("small_blocks")) {
        block = 4096;
    }
    std::size_t start = 0;
    if (is("header_alone")) {
        write_all(header);
        start = header.size();
    }
    while (start < text.size()) {
        std::size_t end = start + block;
        if (end >= text.size()) {
            end = text.size();
        } else if (!is("line_across_writes")) {
            end = text.find('\n', end - 1) + 1;
        }
        write_all(std::string_view(text).substr(start, end - start));
        start = end;
    }
}

// Dies of SIGSEGV: no core to dump, and no handler of the sanitizers' in
// the way.
[[noreturn]] void crash()
{
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    std::_Exit(1);
}

void ask()
{
    if (is("header_before_question")) {
        write_all(header);
    }
    if (is("question_split")) {
        write_all(question.substr(0, 40));
        write_all(question.substr(40));
    } else {
        write_all(question);
    }
}

} // namespace

int main()
{
    const char* named = std::getenv("BAD_PROGRAM_FAULT");
    fault = named == nullptr ? "" : named;
    if (!fault.empty() && std::find(faults.begin(), faults.end(), fault) == faults.end()) {
        constexpr std::string_view unknown = "bad_program: no such fault\n";
        (void)!::write(STDERR_FILENO, unknown.data(), unknown.size());
        return 2;
    }
    long bound = -1;
    if (is("killed_at_start")) {
        crash();
    }
    if (is("listing_before_question")) {
        bound = read_bound();
        if (bound >= 2) {
            write_listing(bound);
        }
        ask();
        return 0;
    }
    ask();
    if (is("burns_user") || is("burns_system")) {
        burn(is("burns_system"));
    }
    bound = read_bound();
    if (bound >= 2) {
        write_listing(bound);
    }
    if (is("exit_1_after_listing")) {
        return 1;
    }
    if (is("exit_141_after_listing")) {
        return 141;
    }
    if (is("error_after_listing")) {
        constexpr std::string_view error = "sito: blad zapisu\n";
        (void)!::write(STDERR_FILENO, error.data(), error.size());
    }
    if (is("killed_after_listing")) {
        crash();
    }
    return 0;
}
