// What the sieving primes of each kind must do when a thread takes up the
// flags at some other place than where it stopped: clear, from there on,
// exactly what they clear going on from the start.
#pragma once

#include "slowo.h"

#include "reference_primes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// The primes in [from, to], as the sieve has them.
inline std::vector<std::uint32_t> primes_between(int from, int to)
{
    std::vector<std::uint32_t> primes;
    for (const int p : reference_primes(to)) {
        if (p >= from) {
            primes.push_back(static_cast<std::uint32_t>(p));
        }
    }
    return primes;
}

// Ranges of `step` numbers from `start` (a multiple of 64) on, three of them:
// those of one object that went over every range from 0 to `start` against
// those of one made to start there. The flags are all set before each range,
// so that the words show exactly the numbers each one clears.
template <typename SievingPrimes>
void expect_resumed_clears_as_going_on(const std::vector<std::uint32_t>& primes, std::uint64_t start,
                                       std::uint64_t step)
{
    SievingPrimes going_on(primes);
    std::vector<Slowo> words(step / bity_slowa, ~Slowo{0});
    for (std::uint64_t at = 0; at < start; at += std::min(step, start - at)) {
        going_on.wysiej(words.data(), at, at + std::min(step, start - at));
    }
    SievingPrimes resumed(primes);
    resumed.przejdz_do(start);
    std::vector<Slowo> expected(words.size());
    for (std::uint64_t at = start; at < start + 3 * step; at += step) {
        std::fill(expected.begin(), expected.end(), ~Slowo{0});
        std::fill(words.begin(), words.end(), ~Slowo{0});
        going_on.wysiej(expected.data(), at, at + step);
        resumed.wysiej(words.data(), at, at + step);
        const auto differs = std::mismatch(words.begin(), words.end(), expected.begin());
        ASSERT_TRUE(differs.first == words.end())
            << "resumed at " << start << ", the range from " << at << " differs at number "
            << at + static_cast<std::uint64_t>(differs.first - words.begin()) * bity_slowa;
    }
}
