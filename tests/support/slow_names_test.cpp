// The tests labelled slow are named where their binary is built (SLOW, in
// tests/unit/ and tests/program/CMakeLists.txt), whatever their source
// calls them: each name there must still match a test of this binary, or
// a renamed test would run with the quick ones unnoticed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Whether `name` matches `pattern`, in which * stands for any run of
// characters and ? for any one, as in GoogleTest's filters.
bool matches(std::string_view pattern, std::string_view name)
{
    if (pattern.empty()) {
        return name.empty();
    }
    if (pattern.front() == '*') {
        for (std::size_t k = 0; k <= name.size(); ++k) {
            if (matches(pattern.substr(1), name.substr(k))) {
                return true;
            }
        }
        return false;
    }
    return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
           matches(pattern.substr(1), name.substr(1));
}

// Every test of this binary, run or not, by its full name.
std::vector<std::string> all_tests()
{
    std::vector<std::string> names;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
        }
    }
    return names;
}

TEST(SlowLabel, EachNameMatchesATest)
{
    const std::vector<std::string> tests = all_tests();
    std::string_view slow = SITO_SLOW_TESTS;
    ASSERT_FALSE(slow.empty());
    while (!slow.empty()) {
        const std::string_view pattern = slow.substr(0, slow.find(':'));
        slow.remove_prefix(std::min(slow.size(), pattern.size() + 1));
        bool found = false;
        for (const std::string& t : tests) {
            found = found || matches(pattern, t);
        }
        EXPECT_TRUE(found) << "the slow test " << pattern << " named in SLOW matches no test";
    }
}

TEST(SlowLabel, PatternsMatchAsTheFiltersDo)
{
    EXPECT_TRUE(matches("A/B.C/*", "A/B.C/avx512"));
    EXPECT_TRUE(matches("A.B", "A.B"));
    EXPECT_FALSE(matches("A.B", "A.Bc"));
    EXPECT_FALSE(matches("A.B*", "A.C"));
    EXPECT_TRUE(matches("A.?", "A.b"));
}

} // namespace
