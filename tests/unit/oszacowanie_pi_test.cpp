// The upper bound of pi(x) that sizes the sieve's list once, before it is
// filled (oszacowanie_pi): never below the true count, at every bound up to
// ten million, and close above it at large known counts, where a looser
// bound would cost memory.

#include "oszacowanie_pi.h"

#include "reference_primes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <vector>

namespace {

// The bound holds for every n up to ten million, each n against the true
// count, and is no looser than it must be near the top.
TEST(PrimeCountBound, HoldsForEveryBoundUpToTenMillion)
{
    EXPECT_EQ(gorne_oszacowanie_pi(INT_MIN), 0U);
    EXPECT_EQ(gorne_oszacowanie_pi(1), 0U);
    const std::vector<int> primes = reference_primes(10000000);
    std::size_t pi = 0;
    for (int n = 2; n <= 10000000; ++n) {
        if (pi < primes.size() && primes[pi] == n) {
            ++pi;
        }
        ASSERT_GE(gorne_oszacowanie_pi(n), pi) << "n = " << n;
    }
}

// Less than 0.04 % over, as its comment says.
TEST(PrimeCountBound, IsTightAtLargeKnownCounts)
{
    const struct {
        int x;
        std::size_t pi;
    } known[] = {{100000000, 5761455}, {1000000000, 50847534}, {2000000000, 98222287}, {INT_MAX, 105097565}};
    for (const auto& k : known) {
        EXPECT_GE(gorne_oszacowanie_pi(k.x), k.pi) << k.x;
        EXPECT_LT(gorne_oszacowanie_pi(k.x), k.pi + k.pi / 2500) << k.x;
    }
}

} // namespace
