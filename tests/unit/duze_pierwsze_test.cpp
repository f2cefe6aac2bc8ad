// The large sieving primes (duze_pierwsze) taken up at any place: a thread
// that sieves a piece of the flags sets them there anew, with the primes
// whose squares lie before that place waiting at their next multiple and the
// others at their square.

#include "duze_pierwsze.h"

#include "sieving_primes_resume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// 1031 to 46337, a segment at a time. The starts: the first word; where a
// prime's square lies just past the start, on it, and just before it
// (1062961 = 1031 squared, 2105401 = 1451 squared, just past the second
// segment's end, 2147117569 = 46337 squared, the largest); segments' and
// pieces' edges.
class LargeSievingPrimes : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(LargeSievingPrimes, ResumedAnywhereClearAsGoingOn)
{
    expect_resumed_clears_as_going_on<DuzePierwsze>(primes_between(1031, 46337), GetParam(), 1048576);
}

INSTANTIATE_TEST_SUITE_P(Starts, LargeSievingPrimes,
                         ::testing::Values(64, 1062912, 1062976, 1048576, 2097152, 2105344, 2105408, 4194304, 12582912,
                                           1000000000, 2146435072, 2147117568, 2147117632),
                         [](const auto& instance) { return std::to_string(instance.param); });

} // namespace
