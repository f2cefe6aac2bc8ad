// The harness's own measures, shown to measure what they say: a test that
// bounds the processor time the program takes is only as good as the
// harness's count of it.
#include "run_sito.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
