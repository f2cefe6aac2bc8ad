// The bound as formatted input reads an int, taken from the input one byte
// at a time: what is read, and how much of the input is taken.

#include "odczyt_liczby.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Stan = OdczytLiczby::Stan;

struct Case {
    const char* name;
    std::string input;
    Stan stan;
    int wartosc;
    std::size_t taken; // bytes taken from the input, the end counting as one
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ReadingTheBound : public ::testing::TestWithParam<Case> {};

TEST_P(ReadingTheBound, ReadsTheNumberAndLeavesTheRest)
{
    const Case& c = GetParam();
    std::size_t taken = 0;
    const OdczytLiczby odczyt = odczytaj_liczbe([&]() -> int {
        const std::size_t at = taken++;
        return at < c.input.size() ? static_cast<unsigned char>(c.input[at]) : -1;
    });
    EXPECT_EQ(odczyt.stan, c.stan);
    EXPECT_EQ(odczyt.wartosc, c.wartosc);
    EXPECT_EQ(taken, c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadingTheBound,
    ::testing::Values(Case{"plain", "30\n20\n", Stan::liczba, 30, 3}, Case{"end_right_after", "7", Stan::liczba, 7, 2},
                      Case{"white_space_first", " \t\r\n\v\f17xyz", Stan::liczba, 17, 9},
                      Case{"plus", "+11\n", Stan::liczba, 11, 4}, Case{"minus", "-7 ", Stan::liczba, -7, 3},
                      Case{"leading_zeros", "000000000000000000002\n", Stan::liczba, 2, 22},
                      Case{"int_max", "2147483647\n", Stan::liczba, 2147483647, 11},
                      Case{"int_min", "-2147483648\n", Stan::liczba, -2147483647 - 1, 12},
                      Case{"just_above", "2147483648\n", Stan::poza_zakresem, 2147483647, 11},
                      Case{"far_above", "99999999999999999999999 1", Stan::poza_zakresem, 2147483647, 24},
                      Case{"just_below", "-2147483649\n", Stan::poza_zakresem, -2147483647 - 1, 12},
                      Case{"hexadecimal", "0x1A", Stan::liczba, 0, 2}, Case{"text", "abc", Stan::brak, 0, 1},
                      Case{"lone_sign", "+\n", Stan::brak, 0, 2}, Case{"sign_then_blank", "- 5", Stan::brak, 0, 2},
                      Case{"empty", "", Stan::brak, 0, 1}, Case{"only_white_space", " \n\t", Stan::brak, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A failing read is told apart from the end of the input, before the number
// and in the middle of it.
TEST(ReadingTheBoundFailure, UnreadableInputIsAnError)
{
    for (const std::string before : {"", "  ", "12"}) {
        std::size_t at = 0;
        const OdczytLiczby odczyt = odczytaj_liczbe(
            [&]() -> int { return at < before.size() ? static_cast<unsigned char>(before[at++]) : -2; });
        EXPECT_EQ(odczyt.stan, Stan::blad_odczytu) << '"' << before << '"';
    }
}

} // namespace
