// The sieve shared among threads under every limit on the address space, as
// the program calls it: with a handler for memory that cannot be had that
// ends the process at once, as the program's does. Each limit is tried in a
// child process of its own, from one too small for the list upwards, until
// every thread asked for has started: in steps of 256 KiB until every
// thread's state could be had, then a thread's stack at a time (a few at a
// time for many threads). At every
// limit the list is whole or the shortage ends the process; and once a
// limit gives the whole list, no larger one ends in the shortage: memory
// that cannot be had for one more thread means one thread fewer, never a
// failure. Forced to 1, 2, 8 and 64 threads, as machines with that many
// processors have the program do, at bounds of several pieces each.

#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"
#include "platforma.h"
#include "sito_eratostenesa_wewnetrzne.h"

#include "list_fingerprint.h"
#include "reference_primes.h"
#include "sanitized_build.h"

#include <gtest/gtest.h>

#if __has_include(<sys/resource.h>) && __has_include(<sys/wait.h>) && __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#define SITO_LIMITS_IN_A_CHILD 1
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

#if defined(SITO_LIMITS_IN_A_CHILD) && defined(RLIMIT_AS)

constexpr rlim_t step = rlim_t{256} << 10;

// Linux and FreeBSD enforce a limit on the address space: there, natively,
// a limit that does not hold fails the test rather than skip it. Under an
// emulator (qemu-user keeps such limits to itself), and elsewhere (macOS
// accepts one without enforcing it), the test skips.
#if (defined(__linux__) || defined(__FreeBSD__)) && !defined(SITO_EMULATED)
constexpr bool limit_enforced_here = true;
#else
constexpr bool limit_enforced_here = false;
#endif

// How one child ended under its limit.
enum class Outcome : char {
    whole = 'w',    // the list, every prime and nothing else
    wrong = 'x',    // a list, but not the right one
    shortage = 's', // the handler for memory that cannot be had ended it
};

struct Report {
    Outcome outcome = Outcome::wrong;
    // Threads beyond the calling one: those whose state was had (so that
    // the sieve tried to start them), and those that started.
    int threads_asked_for = 0;
    int threads_started = 0;
    Fingerprint list{}; // of the list the child had, where it had one
};

// The child's end of the pipe the report goes through.
int report_fd = -1;
std::atomic<int> threads_asked_for{0};
std::atomic<int> threads_started{0};

void report_and_end(Report report)
{
    // One write of a few bytes into an empty pipe: whole or not at all.
    const bool sent = ::write(report_fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    ::_exit(sent ? 0 : 3);
}

// As the program's handler: ends the process at once.
[[noreturn]] void shortage()
{
    report_and_end({Outcome::shortage, threads_asked_for.load(), threads_started.load()});
    ::_exit(3); // not reached: report_and_end never returns
}

bool counted_start(platforma::Watek& watek, platforma::Watek::Praca praca, void* dane)
{
    ++threads_asked_for;
    const bool started = uruchom_watek(watek, praca, dane);
    threads_started += started ? 1 : 0;
    return started;
}

struct Ended {
    std::optional<Report> report; // nothing where the child ended otherwise
    int status = 0;               // as waitpid gives it
};

// Runs `child` in a process of its own under `limit`; it reports through
// report_and_end().
template <typename Child> Ended in_a_child(rlim_t limit, const Child& child)
{
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        report_fd = ends[1];
        const rlimit as{limit, limit};
        if (::setrlimit(RLIMIT_AS, &as) != 0) {
            ::_exit(4);
        }
        child();
        ::_exit(5);
    }
    ::close(ends[1]);
    Ended ended;
    Report report;
    ssize_t got = 0;
    while ((got = ::read(ends[0], &report, sizeof report)) < 0 && errno == EINTR) {
    }
    ::close(ends[0]);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return {};
    }
    while (::waitpid(pid, &ended.status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof report) && WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) {
        ended.report = report;
    }
    return ended;
}

std::string how_it_ended(const Ended& ended)
{
    if (WIFSIGNALED(ended.status)) {
        return "killed by signal " + std::to_string(WTERMSIG(ended.status));
    }
    return "ended with status " + std::to_string(WEXITSTATUS(ended.status)) + " and no report";
}

// Whether `bytes` more can be mapped under `limit`.
bool can_map(rlim_t limit, std::size_t bytes)
{
    const Ended ended = in_a_child(limit, [bytes] {
        void* const memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        report_and_end({memory == MAP_FAILED ? Outcome::shortage : Outcome::whole});
    });
    return ended.report.has_value() && ended.report->outcome == Outcome::whole;
}

// The largest limit, to a step, under which a child of this process cannot
// map a step more: about what it holds already. Nothing where the system
// does not enforce such a limit (as qemu-user does not pass it on), or
// refuses it: 256 MiB are mapped under 64 MiB more than that.
std::optional<rlim_t> least_useful_limit()
{
    rlim_t low = 0;
    rlim_t high = std::numeric_limits<rlim_t>::max() / 4 * 3;
    if (!can_map(high, step)) {
        return std::nullopt;
    }
    while (high - low > step) {
        const rlim_t middle = low + (high - low) / 2;
        (can_map(middle, step) ? high : low) = middle;
    }
    if (can_map(low + (rlim_t{64} << 20), std::size_t{256} << 20)) {
        return std::nullopt;
    }
    return low;
}

struct Threads {
    unsigned threads;
    int n;
};

void PrintTo(const Threads& t, std::ostream* os)
{
    *os << t.threads << " threads up to " << t.n;
}

class SieveUnderMemoryLimits : public ::testing::TestWithParam<Threads> {};

TEST_P(SieveUnderMemoryLimits, ListsWholeOrReportsTheShortageAndMoreNeverFails)
{
    if (sanitized_build()) {
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address space limit";
    }
    const unsigned threads = GetParam().threads;
    const int n = GetParam().n;
    const std::optional<rlim_t> start = least_useful_limit();
    if (!start) {
        if (limit_enforced_here) {
            FAIL() << "this system enforces a limit on the address space (RLIMIT_AS), yet none held";
        }
        GTEST_SKIP() << "no limit on the address space holds here (RLIMIT_AS)";
    }
    // The reference list in a child too: one freed here would have the C
    // library place every child's memory otherwise than the program's own
    // (glibc raises its threshold for mapping a block alone to the largest
    // such block freed).
    const Ended reference = in_a_child(
        RLIM_INFINITY, [n] { report_and_end({.outcome = Outcome::whole, .list = fingerprint(reference_primes(n))}); });
    ASSERT_TRUE(reference.report.has_value()) << "the reference list: " << how_it_ended(reference);
    const Fingerprint expected = reference.report->list;
    const Dekoder dekoder = najszybszy_dekoder(cechy_procesora());
    // The program's pieces, and a thread for every segment, so that 64
    // threads need no larger bound than 64 segments.
    const auto sieve_on = [&](unsigned on) {
        return [&, on] {
            std::set_new_handler(shortage);
            const Podzial podzial{.watki = on, .najmniej = 1, .uruchom = counted_start};
            const Fingerprint got = fingerprint(sito_z_dekoderem(n, dekoder, podzial));
            report_and_end(
                {got == expected ? Outcome::whole : Outcome::wrong, threads_asked_for.load(), threads_started.load()});
        };
    };
    const auto sieve = sieve_on(threads);

    std::optional<rlim_t> first_whole;
    bool shortage_seen = false;
    const int others = static_cast<int>(threads) - 1;
    // Past the limit where every thread started, a few steps more.
    int steps_with_all_threads = 0;
    for (rlim_t limit = *start, next = step; steps_with_all_threads < 4; limit += next) {
        ASSERT_LT(limit, *start + (rlim_t{1} << 30)) << "the sieve never lists with every thread started";
        const Ended ended = in_a_child(limit, sieve);
        const std::string where = std::to_string(limit >> 10) + " KiB";
        ASSERT_TRUE(ended.report.has_value()) << "at " << where << ": " << how_it_ended(ended);
        const Report report = *ended.report;
        ASSERT_NE(report.outcome, Outcome::wrong) << "at " << where << ": a list, but not the right one";
        if (report.outcome == Outcome::shortage) {
            ASSERT_FALSE(first_whole) << "the shortage at " << where << ", above a whole list at "
                                      << (*first_whole >> 10) << " KiB";
            shortage_seen = true;
            continue;
        }
        if (!first_whole) {
            first_whole = limit;
        }
        ASSERT_LE(report.threads_started, report.threads_asked_for);
        ASSERT_LE(report.threads_asked_for, others);
        if (report.threads_asked_for == others) {
            // What remains to be had is the threads' stacks, taken one
            // after another as each starts: a stack's worth more a step,
            // or a few where there are many threads to start.
            next = platforma::Watek::stos * static_cast<rlim_t>(std::max(1, others / 16));
        }
        if (report.threads_started == others) {
            ++steps_with_all_threads;
        }
    }
    ASSERT_TRUE(shortage_seen) << "the least limit tried lists: the sweep starts too high";
    if (threads == 1) {
        return;
    }
    // Nor does the shortage come where the sieve on one thread lists with a
    // step less, as the program's own sweep has it: what more threads need
    // is never more than optional. (Once the states of more threads have
    // been tried and given back, the C library may place one thread's up
    // to a step higher: a block it had mapped alone, freed, raises its
    // threshold for mapping blocks alone. Under UBSan the sieve on 8 and
    // on 64 threads first lists a step above one thread.)
    const rlim_t last_shortage = *first_whole - step;
    const rlim_t below = last_shortage - step;
    const Ended one = in_a_child(below, sieve_on(1));
    ASSERT_TRUE(one.report.has_value()) << "one thread at " << (below >> 10) << " KiB: " << how_it_ended(one);
    EXPECT_EQ(one.report->outcome, Outcome::shortage)
        << "the shortage at " << (last_shortage >> 10) << " KiB, where the sieve on one thread lists with "
        << (below >> 10) << " KiB";
}

// 33554433 is 33 segments: 33 pieces of one on 8 threads, nine of four on
// two, a segment at a time on one; 67108865 is 65 segments, 65 pieces on 64
// threads.
INSTANTIATE_TEST_SUITE_P(Threads, SieveUnderMemoryLimits,
                         ::testing::Values(Threads{1, 33554433}, Threads{2, 33554433}, Threads{8, 33554433},
                                           Threads{64, 67108865}),
                         [](const auto& instance) { return std::to_string(instance.param.threads); });

#endif

} // namespace
