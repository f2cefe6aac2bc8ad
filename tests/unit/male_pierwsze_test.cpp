// The small sieving primes (male_pierwsze) taken up at any place: a thread
// that sieves a piece of the flags sets them there anew.

#include "male_pierwsze.h"

#include "sieving_primes_resume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// 67 to 1021, in blocks of 32 KiB as the sieve takes them. The starts: the
// first word; where a prime's square lies just past the start, on it, and
// just before it (4489 = 67 squared, 1042441 = 1021 squared); segments' and
// pieces' edges; a start where no range went before.
class SmallSievingPrimes : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(SmallSievingPrimes, ResumedAnywhereClearAsGoingOn)
{
    expect_resumed_clears_as_going_on<MalePierwsze>(primes_between(67, 1021), GetParam(), 262144);
}

INSTANTIATE_TEST_SUITE_P(Starts, SmallSievingPrimes,
                         ::testing::Values(64, 4480, 4544, 1042432, 1042496, 1048576, 4194304, 12582912, 1000000000),
                         [](const auto& instance) { return std::to_string(instance.param); });

} // namespace
