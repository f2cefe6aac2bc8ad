// The program uses what the machine gives it: as many threads as the
// processors its affinity allows (where the bound gives them work), no
// more, and the fastest ways of decoding and formatting this processor
// offers. Counted from outside, with the program as built: it runs under
// ptrace (traced_run.h), which reports each thread it starts as the kernel
// clones it, and stops it at the first entry of each way's function, found
// by its symbol in the program's file. Its affinity is set as `taskset`
// sets it, before it starts. Linux on x86-64 only; the sanitizers' own
// threads and tracer would be counted too, so their builds skip.

#include "traced_run.h"

#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"
#include "formatowanie.h"
#include "sanitized_build.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

#ifdef SITO_TRACED_RUN

// `count` of the processors this process may use, or nothing where it may
// use fewer.
std::optional<cpu_set_t> processors(int count)
{
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count) {
        return std::nullopt;
    }
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

void skip_where_untraceable()
{
    if (sanitized_build()) {
        GTEST_SKIP() << "a sanitizer's threads and its leak check's tracer would be counted too";
    }
}

struct Machine {
    int processors;
    int bound;
    int threads; // in all, the first included
};

void PrintTo(const Machine& m, std::ostream* os)
{
    *os << m.processors << " processors, up to " << m.bound;
}

class ProgramOnProcessors : public ::testing::TestWithParam<Machine> {};

TEST_P(ProgramOnProcessors, StartsAThreadForEachItMayUseWhereThereIsWork)
{
    skip_where_untraceable();
    if (IsSkipped()) {
        return;
    }
    const Machine m = GetParam();
    const std::optional<cpu_set_t> set = processors(m.processors);
    if (!set) {
        GTEST_SKIP() << "this process may use fewer than " << m.processors << " processors";
    }
    const TracedRun run = run_traced(SITO_PATH, std::to_string(m.bound) + "\n", *set, {});
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    EXPECT_EQ(run.exit_status, 0) << "signal " << run.signal;
    EXPECT_EQ(run.threads_started + 1, m.threads);
}

// 10^8 is 96 segments, work for two threads and more; 10^6 is one segment,
// which a second thread would only slow.
INSTANTIATE_TEST_SUITE_P(Affinity, ProgramOnProcessors,
                         ::testing::Values(Machine{1, 100000000, 1}, Machine{2, 100000000, 2}, Machine{2, 1000000, 1}),
                         [](const auto& instance) {
                             return std::to_string(instance.param.processors) + "_processors_" +
                                    std::to_string(instance.param.bound);
                         });

// The ways the processor can run, each by its function's symbol, the
// fastest first.
template <typename Way> std::vector<std::string> symbols_of(const std::vector<Way>& ways)
{
    std::vector<std::string> symbols;
    for (const Way& way : ways) {
        symbols.push_back(symbol_in_this_process(reinterpret_cast<const void*>(way.funkcja)));
        EXPECT_FALSE(symbols.back().empty()) << "no symbol for the way " << way.nazwa;
    }
    return symbols;
}

// Of the decoders it can run, the program enters the fastest and no other;
// of the ways of formatting, it enters the fastest (which may hand the
// plain way what it leaves).
TEST(ProgramOnThisProcessor, TakesTheFastestWaysItOffers)
{
    skip_where_untraceable();
    if (IsSkipped()) {
        return;
    }
    const CechyProcesora cechy = cechy_procesora();
    const std::vector<std::string> decoders = symbols_of(dekodery(cechy));
    const std::vector<std::string> formatters = symbols_of(formatery(cechy));
    ASSERT_FALSE(HasFailure());
    std::vector<std::string> watched = decoders;
    watched.insert(watched.end(), formatters.begin(), formatters.end());
    const std::optional<cpu_set_t> one = processors(1);
    if (!one) {
        GTEST_SKIP() << "this process's processors cannot be read";
    }
    const TracedRun run = run_traced(SITO_PATH, "1000000\n", *one, watched);
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    EXPECT_EQ(run.exit_status, 0) << "signal " << run.signal;
    for (std::size_t k = 0; k < decoders.size(); ++k) {
        EXPECT_EQ(run.entered[k], k == 0) << decoders[k];
    }
    EXPECT_TRUE(run.entered[decoders.size()]) << formatters.front();
}

#else

TEST(ProgramOnThisProcessor, TakesTheFastestWaysItOffers)
{
    GTEST_SKIP() << "the program is traced on Linux on x86-64 only";
}

#endif

} // namespace
