// Formatting numbers into lines (formatowanie, and the ways of
// formatery_wewnetrzne.h): the choice of the fastest way a processor can
// run, for made-up processors; and every way this processor offers against
// std::to_string, in ranges of every length of text and at the top, taking
// every count of numbers, following the numbers into other ranges wherever
// one leaves among sixteen, and stopping at a number below 10000.

#include "formatowanie.h"

#include "cechy_procesora.h"
#include "platforma.h"
#include "zestawy_instrukcji.h"

#include "long_text.h"
#include "way_name.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string name_of(Formater f)
{
    for (const SposobFormatowania& s : formatery({.popcnt = true, .avx512f = true, .avx512_vbmi2 = true})) {
        if (s.funkcja == f) {
            return s.nazwa;
        }
    }
    return "a way not listed";
}

#ifdef SITO_AVX
constexpr const char* with_vbmi = "avx512_vbmi";
#else
constexpr const char* with_vbmi = "zwykly";
#endif

// Made-up processors: the fastest way each can run, never one that needs
// what it lacks.
TEST(FormatterChoice, IsTheFastestTheProcessorCanRun)
{
    const struct {
        CechyProcesora features;
        const char* fastest;
    } offers[] = {{{}, "zwykly"},
                  {{.popcnt = true, .avx512f = true}, "zwykly"},
                  {{.avx512_vbmi2 = true}, "zwykly"},
                  {{.avx512f = true, .avx512_vbmi2 = true}, with_vbmi},
                  {{.popcnt = true, .avx512f = true, .avx512_vbmi2 = true}, with_vbmi}};
    for (const auto& offer : offers) {
        EXPECT_EQ(name_of(najszybszy_formater(offer.features)), offer.fastest) << offer.features.avx512_vbmi2;
        const std::vector<SposobFormatowania> ways = formatery(offer.features);
        ASSERT_FALSE(ways.empty());
        EXPECT_STREQ(ways.front().nazwa, offer.fastest);
        EXPECT_STREQ(ways.back().nazwa, "zwykly") << "the plain way, which runs everywhere, is not last";
    }
}

// The range of numbers that share `x`'s text above its last four digits.
Zakres range_of(int x)
{
    Zakres zakres;
    zakres.baza = x / 10000 * 10000;
    zakres.dlugosc = static_cast<std::size_t>(
        std::to_chars(zakres.tekst.data(), zakres.tekst.data() + 8, x / 10000).ptr - zakres.tekst.data());
    return zakres;
}

class Formatter : public ::testing::TestWithParam<SposobFormatowania> {};

// What a way writes of `numbers`, given the range of `first`, checked
// against std::to_string: the lines of the numbers up to the first below
// 10000, and no more, within a buffer of exactly that size and the scratch
// allowed (which AddressSanitizer watches); and the range it leaves, that
// of the last number it wrote.
void expect_lines_up_to_a_small_number(Formater way, int first, const std::vector<int>& numbers)
{
    Zakres expected_range = range_of(first);
    std::string expected;
    std::size_t taken = 0;
    for (; taken < numbers.size() && numbers[taken] >= 10000; ++taken) {
        expected += std::to_string(numbers[taken]) + std::string(platforma::koniec_wiersza);
        expected_range = range_of(numbers[taken]);
    }
    std::vector<char> lines(expected.size() + nadmiar_formatera);
    const int* od = numbers.data();
    Zakres zakres = range_of(first);
    char* const end = way(lines.data(), od, numbers.data() + numbers.size(), zakres);
    EXPECT_EQ(od - numbers.data(), static_cast<std::ptrdiff_t>(taken)) << "numbers taken, from the range of " << first;
    EXPECT_TRUE(same_text(std::string_view(lines.data(), static_cast<std::size_t>(end - lines.data())), expected))
        << "from the range of " << first;
    EXPECT_EQ(zakres.baza, expected_range.baza);
    EXPECT_EQ(std::string_view(zakres.tekst.data(), zakres.dlugosc),
              std::string_view(expected_range.tekst.data(), expected_range.dlugosc));
}

// The first number of a range for each length of its text, one to six
// digits, and the last range, which ends past the largest int.
const std::vector<int> range_starts = {10000, 100000, 1230000, 98760000, 100000000, 1000000000, 2147480000};

// Every count of numbers from none to three sixteens and more, in each
// range: the way's groups and what is left after them.
TEST_P(Formatter, WritesEveryCountOfNumbersInTheRange)
{
    for (const int start : range_starts) {
        std::vector<int> numbers;
        for (int k = 0; numbers.size() < 53; ++k) {
            numbers.push_back(start + 9 + 61 * k);
        }
        for (std::size_t count = 0; count <= numbers.size(); ++count) {
            expect_lines_up_to_a_small_number(GetParam().funkcja, start,
                                              std::vector<int>(numbers.begin(), numbers.begin() + count));
        }
    }
}

// A number outside the range at each place among the first forty: in the
// next range (after the last range, which ends past the largest int, the
// least int), the one before, another of another length, or below 10000
// (which ends what a way takes): 9999, a negative number, 0, and one whose
// difference from the last range's start wraps around into that range in
// 32 bits.
TEST_P(Formatter, TakesUpTheRangeOfANumberThatLeavesIt)
{
    for (const int start : range_starts) {
        const std::int64_t above = std::int64_t{start} + 10000;
        const std::vector<int> outsiders = {
            above > INT_MAX ? INT_MIN : static_cast<int>(above), start - 1, 123456789, 9999, -start, 0, INT_MIN + 3648};
        for (const int outsider : outsiders) {
            for (std::size_t at = 0; at < 40; ++at) {
                std::vector<int> numbers;
                for (std::size_t k = 0; k < 48; ++k) {
                    numbers.push_back(k == at ? outsider : start + 3647 - static_cast<int>(k) * 7);
                }
                expect_lines_up_to_a_small_number(GetParam().funkcja, start, numbers);
            }
        }
    }
}

// Numbers that climb from 10000 to the largest int in steps that grow with
// them, through ranges of every length, a few numbers or hundreds a range;
// then the same falling back again. The range left is the last number's.
TEST_P(Formatter, FollowsTheNumbersThroughRangesOfEveryLength)
{
    std::vector<int> numbers;
    for (std::int64_t x = 10000; x < INT_MAX; x += x / 1500 + 1) {
        numbers.push_back(static_cast<int>(x));
    }
    numbers.push_back(INT_MAX);
    expect_lines_up_to_a_small_number(GetParam().funkcja, 10000, numbers);
    for (std::size_t k = numbers.size(); k-- > 0;) {
        numbers.push_back(numbers[k]);
    }
    expect_lines_up_to_a_small_number(GetParam().funkcja, 10000, numbers);
}

// Every number of the last range, up to the largest int, and the first
// range's every number, each digit in each place.
TEST_P(Formatter, WritesEveryNumberOfARange)
{
    for (const int start : {10000, 2147480000}) {
        std::vector<int> numbers;
        for (std::int64_t x = start; x < std::int64_t{start} + 10000 && x <= INT_MAX; ++x) {
            numbers.push_back(static_cast<int>(x));
        }
        expect_lines_up_to_a_small_number(GetParam().funkcja, start, numbers);
    }
}

INSTANTIATE_TEST_SUITE_P(Available, Formatter, ::testing::ValuesIn(formatery(cechy_procesora())),
                         [](const auto& instance) { return std::string(instance.param.nazwa); });

} // namespace
