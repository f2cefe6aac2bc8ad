// The patterns of the primes up to 61 (wzorce): the words a pattern pass
// leaves, against the numbers themselves, at every edge of the patterns'
// periods, and the same words from sieves on several threads at once.

#include "wzorce.h"

#include "long_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the patterns must leave in words [od, od + ile): bit k of word w set
// exactly when 64w + k is above 1 and has no prime factor up to 61 but
// itself.
std::vector<Slowo> expected_words(std::uint64_t first, std::size_t count)
{
    std::vector<Slowo> words(count, 0);
    for (std::size_t w = 0; w < count; ++w) {
        for (unsigned k = 0; k < 64; ++k) {
            const std::uint64_t number = (first + w) * 64 + k;
            bool coprime = number > 1;
            for (const unsigned p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61}) {
                coprime = coprime && (number % p != 0 || number == p);
            }
            if (coprime) {
                words[w] |= Slowo{1} << k;
            }
        }
    }
    return words;
}

struct Range {
    std::uint64_t first;
    std::size_t count;
};

// The pattern pass writes exactly those words and nothing past them: from
// the start, short of some tables' periods (17 to 61 words) and past them,
// up to the last word short of the pattern's period (15015 words), ending on it, across it, in part stretches and at
// the top of the range.
TEST(PatternPass, LeavesTheNumbersWithNoPrimeFactorUpTo61ButItself)
{
    constexpr Slowo sentinel = 0x5555;
    const Range cases[] = {{0, 1},
                           {0, 20},
                           {3, 40},
                           {0, 60},
                           {0, 255},
                           {7, 257},
                           {15015 - 300, 299},
                           {15014, 1},
                           {15015 - 256, 256},
                           {0, 16384},
                           {15015 - 100, 300},
                           {15015 * 3 - 7, 1000},
                           {33554431 - 513, 513}};
    for (const auto& c : cases) {
        std::vector<Slowo> got(c.count + 1, sentinel);
        wpisz_wzorce(got.data(), c.first, c.count);
        EXPECT_EQ(got.back(), sentinel) << "written past the end: from word " << c.first << ", " << c.count << " words";
        got.pop_back();
        EXPECT_TRUE(same_list(got, expected_words(c.first, c.count)))
            << "from word " << c.first << ", " << c.count << " words";
    }
}

// Sieves on several threads at once, each going from small ranges to ones
// past the period, as bounds of every size would: every call gets the
// same words as alone. Patterns one call shares with another must never be
// built again, or freed, while that one reads them.
TEST(PatternPass, SameWordsOnSeveralThreadsAtOnce)
{
    const Range ranges[] = {{0, 1}, {0, 40}, {0, 300}, {0, 3000}, {0, 9000}, {0, 15014}, {0, 16384}, {15015 * 2, 700}};
    std::vector<std::vector<Slowo>> expected;
    for (const auto& r : ranges) {
        expected.push_back(expected_words(r.first, r.count));
    }
    constexpr int threads = 4;
    std::atomic<int> waiting{threads};
    std::vector<std::string> faults(threads);
    std::vector<std::thread> sieves;
    for (int t = 0; t < threads; ++t) {
        sieves.emplace_back([&, t] {
            // All start together, so that their first, growing calls
            // overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            for (std::size_t i = 0; i < std::size(ranges); ++i) {
                std::vector<Slowo> got(ranges[i].count);
                wpisz_wzorce(got.data(), ranges[i].first, ranges[i].count);
                if (got != expected[i]) {
                    faults[t] += " from word " + std::to_string(ranges[i].first) + ", " +
                                 std::to_string(ranges[i].count) + " words;";
                }
            }
        });
    }
    for (auto& s : sieves) {
        s.join();
    }
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(faults[t], "") << "thread " << t;
    }
}

} // namespace
