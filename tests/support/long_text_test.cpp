// The comparisons of long texts and lists (long_text.h): a difference is
// told in a few lines that say where, never in the megabytes of both.

#include "long_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ten megabytes of lines that differ in one: the account of it is a few
// lines, naming where, not the texts.
TEST(LongText, DifferenceIsToldInAFewLines)
{
    std::string expected;
    for (int k = 0; k < 1000000; ++k) {
        expected += std::to_string(k) + "\n";
    }
    std::string got = expected;
    got[got.find("\n500000\n") + 3] = 'x';
    got += "more\n";

    const ::testing::AssertionResult result = same_text(got, expected);
    ASSERT_FALSE(result);
    const std::string told = result.message();
    EXPECT_LT(told.size(), 400U) << told;
    EXPECT_NE(told.find("line 500001"), std::string::npos) << told;
    EXPECT_NE(told.find("\"50x000\\n\""), std::string::npos) << told;
    EXPECT_NE(told.find("\"500000\\n\""), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(got.size()) + " bytes"), std::string::npos) << told;
    EXPECT_TRUE(same_text(expected, expected));
}

TEST(LongText, ListDifferenceIsToldInALine)
{
    std::vector<int> expected(1000000);
    for (int k = 0; k < 1000000; ++k) {
        expected[static_cast<std::size_t>(k)] = k;
    }
    std::vector<int> shorter(expected.begin(), expected.end() - 1);
    const ::testing::AssertionResult result = same_list(shorter, expected);
    ASSERT_FALSE(result);
    const std::string told = result.message();
    EXPECT_LT(told.size(), 200U) << told;
    EXPECT_NE(told.find("entry 999999: got (past the end), expected 999999"), std::string::npos) << told;
    EXPECT_TRUE(same_list(expected, expected));
}

} // namespace
