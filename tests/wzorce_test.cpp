#include "wzorce.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(const SposobWzorcow& s, std::ostream* os)
{
    *os << s.nazwa;
}

namespace {

// Every way of the pattern pass this processor offers writes what the
// plain one writes: from the start, across the end of the pattern's period
// (15015 words), in part stretches and near the top of the range.
class PatternPass : public ::testing::TestWithParam<SposobWzorcow> {};

TEST_P(PatternPass, MatchesThePlainWay)
{
    const auto plain = dostepne_przebiegi_wzorcow().front().wpisz;
    const struct {
        std::uint64_t od;
        std::size_t ile;
    } cases[] = {{0, 1},  {0, 255}, {0, 16384}, {15015 - 100, 300}, {15015 * 3 - 7, 1000}, {33554431 - 513, 513},
                 {7, 257}};
    for (const auto& c : cases) {
        std::vector<Slowo> expected(c.ile + 1, 0x5555);
        std::vector<Slowo> got(c.ile + 1, 0x5555);
        plain(expected.data(), c.od, c.ile);
        GetParam().wpisz(got.data(), c.od, c.ile);
        EXPECT_EQ(got, expected) << "od " << c.od << ", ile " << c.ile;
    }
}

INSTANTIATE_TEST_SUITE_P(Available, PatternPass,
                         ::testing::ValuesIn(dostepne_przebiegi_wzorcow().begin(), dostepne_przebiegi_wzorcow().end()),
                         [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace
