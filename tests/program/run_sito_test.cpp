// The harness's own tests: a dialogue test is only as good as what the
// harness tells it. Its count of processor time is shown against the
// system's; and for each verdict the dialogue tests draw from it, a
// stand-in for the program (bad_program.cpp), gone wrong in that one way
// and right in all else, is shown to fail that verdict, while the stand-in
// gone right passes it.
#include "long_text.h"
#include "reference_primes.h"
#include "run_sito.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>

namespace {

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The processor time the harness reports is the program's, the system's
// share included: 60000 blanks before the number, from a pipe, are read a
// byte at a time, each read a call into the system. The system's own count
// of this process's children is the measure.
TEST(Harness, ProcessorTimeIncludesTheSystemsShare)
{
    rusage before{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &before), 0);
    const RunResult r = run_sito({.in = input::Pipe{.text = std::string(60000, ' ') + "1\n"}});
    rusage after{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &after), 0);
    ASSERT_EQ(r.exit_status, 0);
    const double user = seconds(after.ru_utime) - seconds(before.ru_utime);
    const double system = seconds(after.ru_stime) - seconds(before.ru_stime);
    ASSERT_GT(system, 0.002) << "the program took too little of the system's time to tell";
    EXPECT_NEAR(r.cpu_seconds, user + system, 0.002) << "user " << user << " s, system " << system << " s";
}

// ---------------------------------------------------------------------------
// Stand-ins for bad programs.

// Runs the stand-in gone wrong by `fault` (empty: gone right) in the
// program's place, with the test shim preloaded where `shim`.
RunResult run_stand_in(const std::string& fault, RunSetup setup, bool shim = false)
{
    setup.program = BAD_PROGRAM;
    setup.environment = environment::Inherited{.set = {{"BAD_PROGRAM_FAULT", fault}}, .shim = shim};
    return run_sito(setup);
}

// What is wrong with a stand-in, for the test's name: "sound" for none.
std::string fault_name(const char* fault)
{
    return *fault == '\0' ? "sound" : fault;
}

// How the program ended, and what it wrote to standard error: an exact
// listing followed by a failing status, a signal or an error is no success.
struct Ending {
    const char* fault;
    std::string err;
    int exit_status;
    int signal;
};

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << fault_name(e.fault);
}

class HarnessEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(HarnessEnding, TellsHowTheProgramEnded)
{
    const Ending& e = GetParam();
    const RunResult r = run_stand_in(e.fault, {.in = input::File{"30\n"}});
    ASSERT_EQ(r.setup_failure, "");
    EXPECT_EQ(r.out, std::string(prompt_line) + listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29}));
    EXPECT_EQ(r.err, e.err);
    EXPECT_EQ(r.exit_status, e.exit_status);
    EXPECT_EQ(r.signal, e.signal);
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessEnding,
                         ::testing::Values(Ending{"", "", 0, 0}, Ending{"exit_1_after_listing", "", 1, 0},
                                           Ending{"exit_141_after_listing", "", 141, 0},
                                           Ending{"killed_after_listing", "", -1, SIGSEGV},
                                           Ending{"error_after_listing", "sito: blad zapisu\n", 0, 0}),
                         [](const auto& instance) { return fault_name(instance.param.fault); });

// A program that dies before it writes anything has failed, and the tests
// that look through the shim must say so: the shim's log is empty as where
// the shim did not act, but the harness must not take the one for the
// other, or those tests would skip.
TEST(HarnessShim, ProgramThatWritesNothingIsNoMissingShim)
{
    if (!shim_left_out().empty()) {
        GTEST_SKIP() << shim_left_out();
    }
    const RunResult r = run_stand_in("killed_at_start", {.in = input::File{"30\n"}}, true);
    EXPECT_EQ(r.shim_missing, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.signal, SIGSEGV);
}

// The writes of the listing, as the shim logs them: the question alone
// first, then blocks of whole lines, bounded from below and above, onto a
// terminal and into a pipe. `failure`: what the check reports, or nothing
// where the stand-in writes as it should.
struct Writes {
    const char* fault;
    bool terminal;
    const char* failure;
};

void PrintTo(const Writes& w, std::ostream* os)
{
    *os << fault_name(w.fault) << (w.terminal ? "_to_terminal" : "_to_pipe");
}

class HarnessWrites : public ::testing::TestWithParam<Writes> {};

TEST_P(HarnessWrites, BlocksOfWholeLinesAfterTheQuestionAreChecked)
{
    const Writes& w = GetParam();
    const RunResult r = run_stand_in(
        w.fault,
        {.in = input::File{"4000000\n"}, .out = w.terminal ? Output(output::Terminal{}) : Output(output::Pipe{})},
        true);
    if (!r.shim_missing.empty()) {
        GTEST_SKIP() << r.shim_missing;
    }
    static const std::string expected = listing(reference_primes(4000000));
    // Every byte is there; only how it was written may be wrong.
    EXPECT_EQ(r.out.size(), prompt_line.size() + expected.size());
    EXPECT_EQ(r.exit_status, 0);
    const std::size_t block = w.terminal ? std::size_t{64} << 10 : std::size_t{1} << 20;
    if (w.failure == nullptr) {
        EXPECT_TRUE(same_text(r.out, std::string(prompt_line) + expected));
        expect_question_then_blocks_of_whole_lines(r.writes, expected, block);
    } else {
        EXPECT_NONFATAL_FAILURE(expect_question_then_blocks_of_whole_lines(r.writes, expected, block), w.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessWrites,
                         ::testing::Values(Writes{"", false, nullptr}, Writes{"", true, nullptr},
                                           Writes{"line_across_writes", false, "inside a line"},
                                           Writes{"line_across_writes", true, "inside a line"},
                                           Writes{"header_alone", false, "smaller than a block"},
                                           Writes{"small_blocks", true, "smaller than a block"},
                                           Writes{"large_blocks", true, "larger than a block"},
                                           Writes{"large_blocks", false, "larger than a block"},
                                           Writes{"listing_before_question", false, "the question"},
                                           Writes{"question_split", false, "the question"}),
                         [](const auto& instance) {
                             return fault_name(instance.param.fault) +
                                    (instance.param.terminal ? "_to_terminal" : "_to_pipe");
                         });

// What follows the number is left for the next reader: a pipe read a byte
// at a time, a file set back to just after the number. A stand-in that
// reads ahead and leaves it read fails either check, and leaves a second
// run on the same input nothing to answer.
struct Reading {
    const char* fault;
    bool pipe;
    const char* failure;
};

void PrintTo(const Reading& r, std::ostream* os)
{
    *os << fault_name(r.fault) << (r.pipe ? "_from_pipe" : "_from_file");
}

class HarnessReading : public ::testing::TestWithParam<Reading> {};

TEST_P(HarnessReading, RestOfTheInputLeftIsChecked)
{
    const Reading& g = GetParam();
    // From a file: past a start another reader left, through more than a
    // block of blanks.
    const std::string before = "pominiete\n";
    const std::string taken = g.pipe ? "  30\n" : std::string(10000, ' ') + "30\n";
    const std::string text = taken + "RESZTA\n";
    const RunResult r = run_stand_in(
        g.fault, {.in = g.pipe ? Input(input::Pipe{text}) : Input(input::File{before + text, before.size()})}, true);
    if (!r.shim_missing.empty()) {
        GTEST_SKIP() << r.shim_missing;
    }
    EXPECT_EQ(r.out, std::string(prompt_line) + listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29}));
    if (g.failure == nullptr) {
        if (g.pipe) {
            expect_pipe_read_a_byte_at_a_time(r.reads, taken.size());
        } else {
            expect_file_read_in_blocks_and_set_back(r, before.size(), taken.size());
        }
    } else if (g.pipe) {
        EXPECT_NONFATAL_FAILURE(expect_pipe_read_a_byte_at_a_time(r.reads, taken.size()), g.failure);
    } else {
        EXPECT_NONFATAL_FAILURE(expect_file_read_in_blocks_and_set_back(r, before.size(), taken.size()), g.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessReading,
                         ::testing::Values(Reading{"", true, nullptr}, Reading{"", false, nullptr},
                                           Reading{"reads_ahead", true, "not a byte"},
                                           Reading{"reads_ahead", false, "not set back"}),
                         [](const auto& instance) {
                             return fault_name(instance.param.fault) +
                                    (instance.param.pipe ? "_from_pipe" : "_from_file");
                         });

// Two runs on one standard input, as the dialogue tests run the program to
// see the rest left: the second answers only what the first left it.
TEST(HarnessRunTwice, SecondRunGetsOnlyWhatTheFirstLeft)
{
    const std::string first = std::string(prompt_line) + listing({2, 3, 5, 7});
    const std::string both = first + std::string(prompt_line) + listing({2, 3, 5, 7, 11, 13, 17, 19});
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "file");
        const std::string text = "10\n20\n";
        const Input in = pipe ? Input(input::Pipe{text}) : Input(input::File{text});
        const RunResult sound = run_stand_in("", {.in = in, .run_twice = true});
        EXPECT_EQ(sound.out, both);
        EXPECT_EQ(sound.exit_status, 0);
        const RunResult swallowing = run_stand_in("reads_ahead", {.in = in, .run_twice = true});
        EXPECT_EQ(swallowing.out, first + std::string(prompt_line));
    }
}

// The size of the output pipe once the program is done is the pipe's own:
// a program that leaves a small pipe as it found it is seen to, where the
// program proper grows it to its block.
TEST(HarnessOutput, PipeLeftSmallIsSeen)
{
#ifdef F_SETPIPE_SZ
    const RunResult r = run_stand_in("", {.in = input::File{"30\n"}, .out = output::Pipe{.size = 4096}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.pipe_size, 4096);
#else
    GTEST_SKIP() << "this system's pipes have no size to set";
#endif
}

// The processor time the program takes, the user's share and the
// system's: a program that waits for its input by asking again and again,
// or that burns 0.3 s of either share, fails the check of a wait slept
// through.
struct Burning {
    const char* fault;
    bool fails;
};

void PrintTo(const Burning& b, std::ostream* os)
{
    *os << fault_name(b.fault);
}

class HarnessProcessorTime : public ::testing::TestWithParam<Burning> {};

TEST_P(HarnessProcessorTime, TimeTakenFailsTheWait)
{
    const Burning& b = GetParam();
    // As long as the dialogue test waits: under the sanitizers a start alone
    // takes some 0.07 s.
    constexpr std::chrono::milliseconds wait(1000);
    const RunResult r = run_stand_in(b.fault, {.in = input::Pipe{.text = "30\n", .nonblocking = true, .delay = wait}});
    EXPECT_EQ(r.out, std::string(prompt_line) + listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29}));
    if (!b.fails) {
        expect_slept_through(r, wait);
        return;
    }
    EXPECT_NONFATAL_FAILURE(expect_slept_through(r, wait), "processor time");
    if (std::string(b.fault) != "busy_wait") {
        EXPECT_GE(r.cpu_seconds, 0.3) << "a stand-in that burns 0.3 s of one share";
    }
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessProcessorTime,
                         ::testing::Values(Burning{"", false}, Burning{"busy_wait", true}, Burning{"burns_user", true},
                                           Burning{"burns_system", true}),
                         [](const auto& instance) { return fault_name(instance.param.fault); });

} // namespace
