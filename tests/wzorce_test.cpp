#include "wzorce.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// What the patterns must leave in words [od, od + ile): bit k of word w set
// exactly when 64w + k is above 1 and has no prime factor up to 61 but
// itself.
std::vector<Slowo> expected_words(std::uint64_t od, std::size_t ile)
{
    std::vector<Slowo> words(ile, 0);
    for (std::size_t w = 0; w < ile; ++w) {
        for (unsigned k = 0; k < 64; ++k) {
            const std::uint64_t number = (od + w) * 64 + k;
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

// The pattern pass writes exactly those words and nothing past them: from
// the start, across the end of the pattern's period (15015 words), in part
// stretches and at the top of the range.
TEST(PatternPass, LeavesTheNumbersWithNoPrimeFactorUpTo61ButItself)
{
    constexpr Slowo sentinel = 0x5555;
    const struct {
        std::uint64_t od;
        std::size_t ile;
    } cases[] = {{0, 1},  {0, 255}, {0, 16384}, {15015 - 100, 300}, {15015 * 3 - 7, 1000}, {33554431 - 513, 513},
                 {7, 257}};
    for (const auto& c : cases) {
        std::vector<Slowo> got(c.ile + 1, sentinel);
        wpisz_wzorce(got.data(), c.od, c.ile);
        EXPECT_EQ(got.back(), sentinel) << "written past the end: od " << c.od << ", ile " << c.ile;
        got.pop_back();
        EXPECT_EQ(got, expected_words(c.od, c.ile)) << "od " << c.od << ", ile " << c.ile;
    }
}

} // namespace
