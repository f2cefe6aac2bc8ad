// The whole program, run as users run it: standard input in, standard output,
// standard error and the exit status out.

#include "dialogue_cases.h"
#include "huge_pages.h"
#include "long_text.h"
#include "one_processor.h"
#include "reference_primes.h"
#include "run_sito.h"
#include "sanitized_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// Standard input in, exact output and status out.

class Dialogue : public ::testing::TestWithParam<Exchange> {};

TEST_P(Dialogue, AnswersExactly)
{
    const Exchange& e = GetParam();
    const RunResult r = run_sito({.in = input::File{e.input}});
    EXPECT_EQ(r.out, std::string(prompt_line) + e.after_prompt);
    EXPECT_EQ(r.err, e.err);
    EXPECT_EQ(r.exit_status, e.status);
}

// The question is written before the bound is read: where it cannot be
// written, that failure is the answer to every input, a bound of 1 or less,
// above the top, not a number or none at all, never a silent success.
TEST_P(Dialogue, QuestionThatCannotBeWrittenIsAWriteError)
{
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    const RunResult r = run_sito({.in = input::File{GetParam().input}, .out = output::Path{"/dev/full"}});
    EXPECT_EQ(r.err, "sito: blad zapisu: brak miejsca na urzadzeniu\n");
    EXPECT_EQ(r.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Dialogue, ::testing::ValuesIn(dialogue_exchanges()),
                         [](const auto& instance) { return std::string(instance.param.name); });

// What follows the number stays in the input for the next reader.
TEST(DialogueInput, RestOfTheInputIsLeftForTheNextReader)
{
    // Both runs share one standard input, as in `(sito; sito) < file` and
    // `printf '10\n20\n' | (sito; sito)`: a file is read ahead and set back,
    // a pipe a byte at a time.
    for (const bool pipe : {false, true}) {
        const std::string text = "10\n20\n";
        const RunResult both =
            run_sito({.in = pipe ? Input(input::Pipe{text}) : Input(input::File{text}), .run_twice = true});
        EXPECT_EQ(both.out, std::string(prompt_line) + listing({2, 3, 5, 7}) + std::string(prompt_line) +
                                listing({2, 3, 5, 7, 11, 13, 17, 19}))
            << (pipe ? "pipe" : "file");
        EXPECT_EQ(both.exit_status, 0) << (pipe ? "pipe" : "file");
    }
}

// Standard input that another program left non-blocking, with the number
// typed only later: the program waits for it rather than taking "nothing
// yet" for a failure to read, and takes it as it comes, with the writer
// still there, or once the writer has gone. It sleeps while it waits: a
// wait that kept asking would take a processor's second for the second.
TEST(DialogueInput, NonBlockingPipeWrittenLateIsWaitedFor)
{
    for (const bool kept_open : {false, true}) {
        SCOPED_TRACE(kept_open ? "writer kept open" : "writer closed");
        const RunResult r = run_sito({.in = input::Pipe{.text = "30\n",
                                                        .nonblocking = true,
                                                        .delay = std::chrono::milliseconds(1000),
                                                        .writer_kept_open = kept_open}});
        EXPECT_EQ(r.out, std::string(prompt_line) + listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29})) << kept_open;
        EXPECT_EQ(r.err, "") << kept_open;
        EXPECT_EQ(r.exit_status, 0) << kept_open;
        expect_slept_through(r, std::chrono::milliseconds(1000));
        if (kept_open) {
            EXPECT_FALSE(r.input_closed_first) << "the number was taken only once its writer had gone";
        }
    }
}

// A file is read ahead in blocks, and the next reader still starts just
// after the number, however far into the file it lies.
TEST(DialogueInput, FileReadAheadLeavesTheRestForTheNextReader)
{
    const RunResult both = run_sito({.in = input::File{std::string(300000, ' ') + "10\n20\n"}, .run_twice = true});
    EXPECT_EQ(both.out, std::string(prompt_line) + listing({2, 3, 5, 7}) + std::string(prompt_line) +
                            listing({2, 3, 5, 7, 11, 13, 17, 19}));
    EXPECT_EQ(both.exit_status, 0);
}

// ---------------------------------------------------------------------------
// Failures of the environment: each is reported, never passed off as success.

// Standard input that cannot be read is a failure, told apart from an
// input that simply ends.
TEST(DialogueEnvironment, UnreadableInputIsAReadError)
{
    const RunResult directory = run_sito({.in = input::Path{"/"}});
    EXPECT_EQ(directory.out, prompt_line);
    EXPECT_EQ(directory.err, "sito: blad odczytu: to jest katalog\n");
    EXPECT_EQ(directory.exit_status, 1);

    const RunResult closed = run_sito({.in = input::Closed{}});
    EXPECT_EQ(closed.out, prompt_line);
    EXPECT_EQ(closed.err, "sito: blad odczytu: nieprawidlowy deskryptor pliku\n");
    EXPECT_EQ(closed.exit_status, 1);
}

TEST(DialogueEnvironment, FullDeviceIsAWriteError)
{
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    const RunResult r = run_sito({.in = input::File{"100\n"}, .out = output::Path{"/dev/full"}});
    EXPECT_EQ(r.err, "sito: blad zapisu: brak miejsca na urzadzeniu\n");
    EXPECT_EQ(r.exit_status, 1);
}

TEST(DialogueEnvironment, ClosedOutputIsAWriteError)
{
    const RunResult r = run_sito({.in = input::File{"100\n"}, .out = output::Closed{}});
    EXPECT_EQ(r.err.rfind("sito: blad zapisu", 0), 0U) << r.err;
    EXPECT_EQ(r.exit_status, 1);
}

// The prompt fits, the listing does not: the failure comes mid-way.
TEST(DialogueEnvironment, WriteFailingMidListingIsAWriteError)
{
    const RunResult r = run_sito({.in = input::File{"1000000\n"}, .out = output::File{.size_limit = 4096}});
    EXPECT_EQ(r.out.size(), 4096U);
    EXPECT_EQ(r.out.rfind(std::string(prompt_line) + header + "2\n3\n5\n", 0), 0U);
    EXPECT_EQ(r.err, "sito: blad zapisu: plik zbyt duzy\n");
    EXPECT_EQ(r.exit_status, 1);
}

// The tests under a limit on memory need one that holds. Linux and FreeBSD
// enforce a limit on the address space: there a limit that does not hold, or
// a run that cannot be set up under one, fails the test, so that no run
// there passes on skips. Elsewhere (macOS accepts a limit without enforcing
// it, OpenBSD has none) they skip, saying why. The sanitizers' shadow memory
// does not fit under such a limit.
#if defined(__linux__) || defined(__FreeBSD__)
constexpr bool limit_enforced_here = true;
#else
constexpr bool limit_enforced_here = false;
#endif

// Ends the test where no limit could be had: a failure where the system
// enforces one, else a skip.
void without_a_limit(const std::string& why)
{
    if (limit_enforced_here) {
        FAIL() << "this system enforces a limit on the address space, yet: " << why;
    }
    GTEST_SKIP() << why;
}

class DialogueMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (sanitized_build()) {
            GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address space limit";
        }
        static const std::string unavailable = address_space_limit_unavailable();
        if (!unavailable.empty()) {
            without_a_limit(unavailable);
        }
    }
};

// Under any limit on memory the program either lists every prime and ends
// with status 0, or writes nothing after the question, reports the shortage
// and ends with status 1: never a partial listing, never a crash. Tells
// whether it listed.
bool expect_all_or_shortage(int bound, rlim_t limit, bool must_fail)
{
    const RunResult r = run_sito({.in = input::File{std::to_string(bound) + "\n"}, .address_space_limit = limit});
    if (!r.setup_failure.empty()) {
        // The test ends; the caller sees IsSkipped() or HasFatalFailure().
        without_a_limit(r.setup_failure);
        return false;
    }
    if (r.exit_status == 0 && !must_fail) {
        EXPECT_TRUE(same_text(r.out, std::string(prompt_line) + listing(reference_primes(bound))));
        EXPECT_EQ(r.err, "");
        return true;
    }
    {
        EXPECT_EQ(r.out, prompt_line);
        EXPECT_EQ(r.err, "sito: za malo pamieci\n");
        EXPECT_EQ(r.exit_status, 1);
    }
    return false;
}

// The list alone for the largest bound needs 401 MiB.
TEST_F(DialogueMemory, LargestBoundDoesNotFitIn64MiB)
{
    expect_all_or_shortage(INT_MAX, 64U << 20, true);
}

// From the least memory the program starts in, in steps of 256 KiB: the
// steps meet each allocation of the program failing in turn. Below some
// limit the program reports the shortage, from some limit up it lists, and
// once it lists, every larger limit tried lists too. At 1000000, one piece of
// the sieve's work; at 33554433, nine, shared among threads where the
// processors allow: a thread that cannot be had leaves its share to the
// others, so that no limit gives the shortage where the program held to one
// processor lists with a step less, and one that ended keeps no memory a
// later step needs.
class DialogueMemorySweep : public DialogueMemory, public ::testing::WithParamInterface<int> {};

// Whether the program lists `bound` under `limit` when held to one
// processor, as `taskset -c 0` holds it: its sieve then runs on one thread.
// Nothing where the system cannot hold it so (only Linux is asked here).
std::optional<bool> lists_on_one_processor(int bound, rlim_t limit)
{
#if defined(__linux__)
    // The child takes the affinity of the thread that starts it.
    cpu_set_t was;
    if (::sched_getaffinity(0, sizeof was, &was) != 0 || CPU_COUNT(&was) < 2) {
        return std::nullopt;
    }
    const cpu_set_t one = first_processor_of(was);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) {
        return std::nullopt;
    }
    const RunResult r = run_sito({.in = input::File{std::to_string(bound) + "\n"}, .address_space_limit = limit});
    (void)::sched_setaffinity(0, sizeof was, &was);
    return r.exit_status == 0;
#else
    (void)bound;
    (void)limit;
    return std::nullopt;
#endif
}

TEST_P(DialogueMemorySweep, EveryLimitListsAllOrReportsTheShortage)
{
    constexpr rlim_t step = 256U << 10;
    rlim_t start = step;
    for (RunResult r; (r = run_sito({.in = input::File{"1\n"}, .address_space_limit = start})).exit_status != 0;) {
        if (!r.setup_failure.empty()) {
            without_a_limit(r.setup_failure);
            return;
        }
        start += step;
        ASSERT_LT(start, rlim_t{1} << 30) << "the program does not start at all";
    }
    // On to 9 MiB past the first limit that lists: more than the stack a
    // thread has by the C library's default (8 MiB, the stack limit), which
    // stays reserved after the thread ends.
    constexpr int listings_to_see = 36;
    bool shortage_seen = false;
    int listings = 0;
    for (rlim_t limit = start; listings < listings_to_see; limit += step) {
        SCOPED_TRACE("limit " + std::to_string(limit >> 10) + " KiB");
        ASSERT_LT(limit, start + (rlim_t{1} << 30)) << "the program lists under none of the limits tried";
        const bool listed_here = expect_all_or_shortage(GetParam(), limit, false);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (listed_here) {
            ++listings;
        } else {
            ASSERT_EQ(listings, 0) << "a shortage under more memory than a limit that listed";
            // Threads that cannot be had leave their share to the calling
            // one: never a shortage where one thread lists with a step less.
            // (A second thread's sieving primes leave the heap up to 64 KiB
            // higher after it ends, measured at 33554433: within a step.)
            ASSERT_NE(lists_on_one_processor(GetParam(), limit - step), std::optional<bool>{true})
                << "a shortage where the program held to one processor lists with 256 KiB less";
            shortage_seen = true;
        }
    }
    EXPECT_TRUE(shortage_seen) << "the program lists under the least memory it starts in";
}

INSTANTIATE_TEST_SUITE_P(Bounds, DialogueMemorySweep, ::testing::Values(1000000, 33554433),
                         [](const auto& instance) { return std::to_string(instance.param); });

// The program runs in the stack a plain program needs: 16 KiB, from the
// smallest listing to one of many segments.
TEST(DialogueStack, SmallStackListsExactly)
{
    if (sanitized_build()) {
        GTEST_SKIP() << "the sanitizers need a larger stack of their own";
    }
    for (const int bound : {30, 1000000, 100000000}) {
        const RunResult r = run_sito({.in = input::File{std::to_string(bound) + "\n"},
                                      .environment = environment::EmptyUnderStackLimit{16U << 10}});
        if (!r.setup_failure.empty()) {
            GTEST_SKIP() << r.setup_failure;
        }
        EXPECT_EQ(r.signal, 0) << bound;
        EXPECT_EQ(r.exit_status, 0) << bound;
        EXPECT_EQ(r.err, "") << bound;
        EXPECT_TRUE(same_text(r.out, std::string(prompt_line) + listing(reference_primes(bound)))) << bound;
    }
}

#if defined(__linux__)
// The child of this process that runs the program, found in /proc, or -1.
long child_running_sito()
{
    DIR* const proc = ::opendir("/proc");
    if (proc == nullptr) {
        return -1;
    }
    long found = -1;
    while (const dirent* entry = ::readdir(proc)) {
        std::FILE* stat = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
        if (stat == nullptr) {
            continue;
        }
        long pid = 0;
        std::array<char, 32> name{};
        char state = 0;
        long parent = 0;
        const int read = std::fscanf(stat, "%ld (%31[^)]) %c %ld", &pid, name.data(), &state, &parent);
        std::fclose(stat);
        if (read == 4 && parent == static_cast<long>(::getpid()) && std::string(name.data()) == "sito") {
            found = pid;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

// The KiB of anonymous memory in huge pages that process `pid` holds.
long anonymous_huge_pages_kib(long pid)
{
    std::FILE* rollup = std::fopen(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "r");
    if (rollup == nullptr) {
        return -1;
    }
    long kib = -1;
    std::array<char, 256> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), rollup) != nullptr) {
        if (std::sscanf(line.data(), "AnonHugePages: %ld kB", &kib) == 1) {
            break;
        }
    }
    std::fclose(rollup);
    return kib;
}

// The sizes in KiB of the mappings of process `pid` that are marked for huge
// pages (VmFlags `hg`, which madvise(MADV_HUGEPAGE) sets whatever the
// system's setting); nothing where the process cannot be read.
std::optional<std::vector<long>> mappings_asked_for_huge_pages_kib(long pid)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    if (!smaps) {
        return std::nullopt;
    }
    std::vector<long> sizes;
    long size = 0;
    for (std::string line; std::getline(smaps, line);) {
        long value = 0;
        if (std::sscanf(line.c_str(), "Size: %ld kB", &value) == 1) {
            size = value;
        } else if (line.rfind("VmFlags:", 0) == 0 && (line + " ").find(" hg ") != std::string::npos) {
            sizes.push_back(size);
        }
    }
    return sizes;
}
#endif

// The program asks for huge pages for the list and for the writer's buffer
// of a block, whatever the system then does with the request (always,
// madvise or never): once the listing has begun, the list's mapping is
// marked for them, all of it but its ends, and a mapping of one huge page,
// the buffer's.
TEST(DialogueHugePages, ListAndBufferAreAskedForThemWhateverTheSetting)
{
#if defined(__linux__)
    if (::access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0) {
        GTEST_SKIP() << "this kernel has no transparent huge pages to ask for";
    }
    constexpr int bound = 100000000;
    constexpr long list_kib = 5761455L * 4 / 1024;
    bool read = false;
    std::optional<std::vector<long>> marked;
    const RunResult r =
        run_sito({.in = input::File{std::to_string(bound) + "\n"}, .on_output = [&](std::string_view piece) {
                      // The program waits on the full pipe while this reads.
                      if (!read && piece.find("Znalieziono") != std::string_view::npos) {
                          read = true;
                          const long pid = child_running_sito();
                          marked = pid < 0 ? std::nullopt : mappings_asked_for_huge_pages_kib(pid);
                      }
                  }});
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_TRUE(read) << "the listing never began";
    ASSERT_TRUE(marked.has_value()) << "the program's process was not found";
    EXPECT_TRUE(std::any_of(marked->begin(), marked->end(), [](long kib) { return kib >= list_kib - 4096; }))
        << "no mapping of the list's size (" << list_kib << " KiB) was asked for huge pages";
    EXPECT_TRUE(std::any_of(marked->begin(), marked->end(), [](long kib) { return kib == 2048; }))
        << "the writer's buffer was not asked for a huge page";
#else
    GTEST_SKIP() << "only Linux tells what a process asked of its memory";
#endif
}

// Where the system gives huge pages, the list lies in them: once the
// listing has begun, and the list is whole, every huge page inside it is
// one (all of the list but at most 2 MiB at each end).
TEST(DialogueHugePages, ListLiesInThemWhereTheSystemGivesThem)
{
#if defined(__linux__)
    const std::string unavailable = huge_pages_unavailable();
    if (!unavailable.empty()) {
        GTEST_SKIP() << unavailable;
    }
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string enabled;
    std::getline(setting, enabled);
    if (enabled.find("[always]") != std::string::npos) {
        GTEST_SKIP() << "transparent huge pages are set to always: the list gets them unasked";
    }
    constexpr int bound = 100000000;
    constexpr long list_kib = 5761455L * 4 / 1024;
    long huge_kib = -2;
    const RunResult r =
        run_sito({.in = input::File{std::to_string(bound) + "\n"}, .on_output = [&](std::string_view piece) {
                      // The program waits on the full pipe while this reads.
                      if (huge_kib == -2 && piece.find("Znalieziono") != std::string_view::npos) {
                          const long pid = child_running_sito();
                          huge_kib = pid < 0 ? -3 : anonymous_huge_pages_kib(pid);
                      }
                  }});
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_NE(huge_kib, -2) << "the listing never began";
    ASSERT_NE(huge_kib, -3) << "the program's process was not found";
    if (huge_kib < list_kib - 4096) {
        // Huge pages may have run out since the probe (other programs, a
        // test beside this one): a shortfall is the program's only where
        // the system still gives them.
        if (const std::string now = huge_pages_unavailable(); !now.empty()) {
            GTEST_SKIP() << "the list had " << huge_kib << " KiB in huge pages, and then " << now;
        }
    }
    EXPECT_GE(huge_kib, list_kib - 4096) << "of a list of " << list_kib << " KiB";
#else
    GTEST_SKIP() << "only Linux tells how much of a process lies in huge pages";
#endif
}

// ---------------------------------------------------------------------------
// What the program asks of the system, as the test shim preloaded into it
// sees it. Where the shim turns out not to act in the program (a loader that
// ignores it, or the tests run without it), the tests that need it skip.

// Runs the program with the shim preloaded and the given settings.
RunResult run_with_shim(const std::string& input, std::vector<std::pair<std::string, std::string>> settings)
{
    return run_sito({.in = input::File{input}, .environment = environment::Inherited{std::move(settings), true}});
}

// The tests below skip where the shim does not act; where the loader is
// known to take it (LD_PRELOAD on Linux and FreeBSD, DYLD_INSERT_LIBRARIES
// on macOS), that could only hide them, so there it must act unless the
// tests are run without it.
TEST(DialogueShim, ActsInTheProgramWhereTheLoaderTakesIt)
{
    const RunResult r = run_with_shim("1\n", {});
    if (!r.shim_missing.empty()) {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__APPLE__)
        if (shim_left_out().empty()) {
            FAIL() << r.shim_missing;
        }
#endif
        GTEST_SKIP() << r.shim_missing;
    }
    EXPECT_EQ(r.writes, std::vector<std::size_t>{prompt_line.size()});
}

// Each kind of standard input, read as it allows, with each kind of
// standard output, written in its own blocks: the reads and writes the
// program asks for, for the same bound everywhere, whose listing (2.2 MB)
// is several blocks of either size.
enum class In { terminal, pipe, file, file_past_start };

const char* name_of(In in)
{
    switch (in) {
    case In::terminal:
        return "terminal";
    case In::pipe:
        return "pipe";
    case In::file:
        return "file";
    case In::file_past_start:
        return "file_past_start";
    }
    return "?";
}

enum class Out { terminal, pipe, file };

const char* name_of(Out out)
{
    return out == Out::terminal ? "terminal" : out == Out::pipe ? "pipe" : "file";
}

// Standard input of the kind `in`, holding `text`; a file past its start
// holds `before` first, which the program does not read.
Input input_of(In in, const std::string& before, const std::string& text)
{
    switch (in) {
    case In::terminal:
        return input::Terminal{text};
    case In::pipe:
        return input::Pipe{text};
    case In::file:
    case In::file_past_start:
        return input::File{before + text, before.size()};
    }
    return input::Closed{};
}

Output output_of(Out out)
{
    switch (out) {
    case Out::terminal:
        return output::Terminal{};
    case Out::pipe:
        return output::Pipe{};
    case Out::file:
        return output::File{};
    }
    return output::Closed{};
}

struct Kinds {
    In in;
    Out out;
};

void PrintTo(const Kinds& k, std::ostream* os)
{
    *os << name_of(k.in) << "_to_" << name_of(k.out);
}

// Every kind of input with every kind of output.
std::vector<Kinds> every_kind()
{
    std::vector<Kinds> grid;
    for (const In in : {In::terminal, In::pipe, In::file, In::file_past_start}) {
        for (const Out out : {Out::terminal, Out::pipe, Out::file}) {
            grid.push_back({in, out});
        }
    }
    return grid;
}

class DialogueKinds : public ::testing::TestWithParam<Kinds> {};

TEST_P(DialogueKinds, ReadsAndWritesAsEachKindAllows)
{
    const auto [in, out] = GetParam();
    // Typed: a line, and another that the program leaves. Through a pipe:
    // the number and the one character after it, a byte a read. From a
    // file: blocks through 200000 blanks, and the offset set back to just
    // after the character that ends the number; from the start of the file
    // or from where an earlier reader left it.
    const bool file = in == In::file || in == In::file_past_start;
    const std::string number = "4000000\n";
    const std::string blanks = file ? std::string(200000, ' ') : in == In::pipe ? "  " : "";
    const std::string before = in == In::file_past_start ? "pominiete\n" : "";
    const RunResult r = run_sito({.in = input_of(in, before, blanks + number + "RESZTA\n"),
                                  .out = output_of(out),
                                  .environment = environment::Inherited{.shim = true}});
    if (!r.shim_missing.empty()) {
        GTEST_SKIP() << r.shim_missing;
    }
    static const std::string expected = listing(reference_primes(4000000));
    EXPECT_TRUE(same_text(r.out, std::string(prompt_line) + expected));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);

    const std::size_t taken = blanks.size() + number.size();
    switch (in) {
    case In::terminal:
        EXPECT_EQ(r.reads.size(), 1U) << "a line a read";
        if (!r.reads.empty()) {
            EXPECT_EQ(r.reads.front().got, static_cast<long long>(number.size()));
        }
        break;
    case In::pipe:
        expect_pipe_read_a_byte_at_a_time(r.reads, taken);
        break;
    case In::file:
    case In::file_past_start:
        expect_file_read_in_blocks_and_set_back(r, before.size(), taken);
        break;
    }
    // 64 KiB on a terminal, 1 MiB elsewhere.
    const std::size_t block = out == Out::terminal ? std::size_t{64} << 10 : std::size_t{1} << 20;
    expect_question_then_blocks_of_whole_lines(r.writes, expected, block);
}

INSTANTIATE_TEST_SUITE_P(Grid, DialogueKinds, ::testing::ValuesIn(every_kind()), [](const auto& instance) {
    return std::string(name_of(instance.param.in)) + "_to_" + name_of(instance.param.out);
});

// The program enlarges a small pipe to 1 MiB for its blocks, and leaves a
// larger one as it is.
#ifdef F_SETPIPE_SZ
constexpr int block_of_a_pipe = 1 << 20;

// Whether this user may give a pipe the size asked for.
bool pipe_may_be(int size)
{
    int probe[2] = {-1, -1};
    if (::pipe(probe) != 0) {
        return false;
    }
    const bool allowed = ::fcntl(probe[1], F_SETPIPE_SZ, size) == size;
    ::close(probe[0]);
    ::close(probe[1]);
    return allowed;
}
#endif

TEST(DialogueOutput, SmallPipeIsGrownToTheBlock)
{
#ifdef F_SETPIPE_SZ
    if (!pipe_may_be(block_of_a_pipe)) {
        GTEST_SKIP() << "this user may not make a pipe of 1 MiB";
    }
    const RunResult r = run_sito({.in = input::File{"30\n"}, .out = output::Pipe{.size = 4096}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.pipe_size, block_of_a_pipe);
#else
    GTEST_SKIP() << "this system's pipes have no size to set";
#endif
}

TEST(DialogueOutput, LargerPipeIsNeverShrunk)
{
#ifdef F_SETPIPE_SZ
    const int large = 4 * block_of_a_pipe;
    if (!pipe_may_be(large)) {
        GTEST_SKIP() << "this user may not make a pipe of 4 MiB";
    }
    const RunResult r = run_sito({.in = input::File{"30\n"}, .out = output::Pipe{.size = large}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.pipe_size, large);
#else
    GTEST_SKIP() << "this system's pipes have no size to set";
#endif
}

// Short and interrupted writes, however they fall, change no byte of the
// listing (about 5 MB, several blocks).
struct Disturbance {
    const char* name;
    const char* cap;
    const char* interrupt;
};

void PrintTo(const Disturbance& d, std::ostream* os)
{
    *os << d.name;
}

class DialogueDisturbedWrites : public ::testing::TestWithParam<Disturbance> {};

TEST_P(DialogueDisturbedWrites, ListingIsByteIdentical)
{
    static const std::string expected = std::string(prompt_line) + listing(reference_primes(10000000));
    const Disturbance& d = GetParam();
    const RunResult r = run_with_shim("10000000\n", {{"SITO_WRITE_CAP", d.cap}, {"SITO_WRITE_EINTR", d.interrupt}});
    if (!r.shim_missing.empty()) {
        GTEST_SKIP() << r.shim_missing;
    }
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(same_text(r.out, expected));
}

INSTANTIATE_TEST_SUITE_P(Writes, DialogueDisturbedWrites,
                         ::testing::Values(Disturbance{"interrupted", "0", "1"}, Disturbance{"capped_at_7", "7", "0"},
                                           Disturbance{"capped_at_4093", "4093", "0"},
                                           Disturbance{"capped_at_65536_and_interrupted", "65536", "1"},
                                           Disturbance{"capped_at_7_and_interrupted", "7", "1"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A write that takes nothing would make a retrying loop spin for ever; it
// is a failure, like a full device. A failure reported only when standard
// output is closed is a write error too.
TEST(DialogueEnvironment, WriteTakingNothingIsAWriteError)
{
    const RunResult r = run_with_shim("100\n", {{"SITO_WRITE_ZERO", "2"}});
    if (!r.shim_missing.empty()) {
        GTEST_SKIP() << r.shim_missing;
    }
    EXPECT_EQ(r.out, prompt_line);
    EXPECT_EQ(r.err, "sito: blad zapisu: brak miejsca na urzadzeniu\n");
    EXPECT_EQ(r.exit_status, 1);
}

TEST(DialogueEnvironment, FailureAtCloseIsAWriteError)
{
    for (const char* input : {"30\n", "1\n"}) {
        const RunResult r = run_with_shim(input, {{"SITO_CLOSE_ERRNO", std::to_string(EIO)}});
        if (!r.shim_missing.empty()) {
            GTEST_SKIP() << r.shim_missing;
        }
        EXPECT_EQ(r.err, "sito: blad zapisu: blad wejscia-wyjscia\n") << input;
        EXPECT_EQ(r.exit_status, 1) << input;
    }
}

// Each reason a write may fail with reaches the user as the program's own
// Polish phrase; one without a phrase is told by its number. (EAGAIN and
// EINTR are not among them: a descriptor that is full for now is waited
// for, an interrupted write is tried again.)
struct WriteFailure {
    const char* name;
    int error;
    const char* reason;
};

void PrintTo(const WriteFailure& f, std::ostream* os)
{
    *os << f.name;
}

class DialogueWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(DialogueWriteFailure, ReasonIsInPolish)
{
    const WriteFailure& f = GetParam();
    const RunResult r = run_with_shim("100\n", {{"SITO_WRITE_ERRNO", std::to_string(f.error)}});
    if (!r.shim_missing.empty()) {
        GTEST_SKIP() << r.shim_missing;
    }
    EXPECT_EQ(r.out, prompt_line);
    EXPECT_EQ(r.err, std::string("sito: blad zapisu: ") + f.reason + "\n");
    EXPECT_EQ(r.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, DialogueWriteFailure,
    ::testing::Values(WriteFailure{"ENOSPC", ENOSPC, "brak miejsca na urzadzeniu"},
                      WriteFailure{"EDQUOT", EDQUOT, "przekroczony przydzial miejsca na dysku"},
                      WriteFailure{"EFBIG", EFBIG, "plik zbyt duzy"}, WriteFailure{"EPIPE", EPIPE, "przerwany potok"},
                      WriteFailure{"ECONNRESET", ECONNRESET, "polaczenie zerwane przez druga strone"},
                      WriteFailure{"ENOTCONN", ENOTCONN, "brak polaczenia"},
                      WriteFailure{"ETIMEDOUT", ETIMEDOUT, "przekroczony czas oczekiwania"},
                      WriteFailure{"ENOBUFS", ENOBUFS, "brak miejsca w buforach systemu"},
                      WriteFailure{"EBADF", EBADF, "nieprawidlowy deskryptor pliku"},
                      WriteFailure{"EISDIR", EISDIR, "to jest katalog"},
                      WriteFailure{"EIO", EIO, "blad wejscia-wyjscia"}, WriteFailure{"EACCES", EACCES, "brak dostepu"},
                      WriteFailure{"EPERM", EPERM, "operacja niedozwolona"},
                      WriteFailure{"EINVAL", EINVAL, "nieprawidlowy argument"},
                      WriteFailure{"ENXIO", ENXIO, "brak takiego urzadzenia lub adresu"},
                      WriteFailure{"ENODEV", ENODEV, "brak takiego urzadzenia"},
                      WriteFailure{"EROFS", EROFS, "system plikow tylko do odczytu"},
                      WriteFailure{"ENOMEM", ENOMEM, "za malo pamieci"},
                      WriteFailure{"EOVERFLOW", EOVERFLOW, "wartosc poza zakresem"},
                      WriteFailure{"unknown", 999, "blad systemu numer 999"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A reader that goes away early: by default the program ends by SIGPIPE,
// silently, as Unix filters do; with SIGPIPE ignored it reports the broken
// pipe and fails.
TEST(DialogueEnvironment, ReaderGoingAwayEndsTheProgram)
{
    const RunResult killed = run_sito({.in = input::File{"10000000\n"}, .out = output::Pipe{.read_limit = 4096}});
    EXPECT_EQ(killed.signal, SIGPIPE);
    EXPECT_EQ(killed.err, "");

    const RunResult told =
        run_sito({.in = input::File{"10000000\n"}, .out = output::Pipe{.read_limit = 4096}, .ignore_sigpipe = true});
    EXPECT_EQ(told.err, "sito: blad zapisu: przerwany potok\n");
    EXPECT_EQ(told.exit_status, 1);
}

// ---------------------------------------------------------------------------
// The largest bound: every prime up to 2147483647, through a pipe.

TEST(DialogueLargestBound, ListsEveryPrimeThroughAPipe)
{
    std::string pending;
    std::size_t lines = 0;
    std::int64_t previous = 0;
    std::string first_two;
    bool ordered = true;
    const auto take_line = [&](std::string_view line) {
        ++lines;
        if (lines <= 2) {
            first_two.append(line).push_back('\n');
            return;
        }
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (ec != std::errc() || end != line.data() + line.size() || value <= previous || line.front() == '0') {
            ordered = false;
        }
        previous = value;
    };
    RunSetup setup{.in = input::File{"2147483647\n"}};
    setup.on_output = [&](std::string_view piece) {
        pending.append(piece);
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            take_line(std::string_view(pending).substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
    };
    const RunResult r = run_sito(setup);

    EXPECT_EQ(first_two, std::string(prompt_line) + header);
    EXPECT_TRUE(pending.empty()) << "the output does not end with a line end";
    EXPECT_TRUE(ordered) << "a line is not a prime above the one before it";
    EXPECT_EQ(lines - 2, 105097565U);
    EXPECT_EQ(previous, INT_MAX);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);
}

} // namespace
