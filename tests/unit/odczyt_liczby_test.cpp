// The bound as formatted input reads an int: what is read, and how much of
// the input is taken, a byte at a time and through the buffered ways of a
// terminal and a file.

#include "odczyt_liczby.h"
#include "platforma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Stan = OdczytLiczby::Stan;
using platforma::RodzajWejscia;

// The byte at `at` of `text`, or the end of the input after it.
Bajt byte_of(const std::string& text, std::size_t at)
{
    if (at < text.size()) {
        return {Bajt::Rodzaj::bajt, static_cast<unsigned char>(text[at])};
    }
    return {Bajt::Rodzaj::koniec};
}

struct Case {
    const char* name;
    std::string input;
    Stan state;
    int value;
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
    const OdczytLiczby result = odczytaj_liczbe([&] { return byte_of(c.input, taken++); });
    EXPECT_EQ(result.stan, c.state);
    EXPECT_EQ(result.wartosc, c.value);
    EXPECT_EQ(taken, c.taken);
}

std::vector<Case> cases()
{
    return {Case{"plain", "30\n20\n", Stan::liczba, 30, 3},
            Case{"end_right_after", "7", Stan::liczba, 7, 2},
            Case{"white_space_first", " \t\r\n\v\f17xyz", Stan::liczba, 17, 9},
            Case{"plus", "+11\n", Stan::liczba, 11, 4},
            Case{"minus", "-7 ", Stan::liczba, -7, 3},
            Case{"leading_zeros", "000000000000000000002\n", Stan::liczba, 2, 22},
            Case{"int_max", "2147483647\n", Stan::liczba, 2147483647, 11},
            Case{"int_min", "-2147483648\n", Stan::liczba, -2147483647 - 1, 12},
            Case{"just_above", "2147483648\n", Stan::poza_zakresem, 2147483647, 11},
            Case{"far_above", "99999999999999999999999 1", Stan::poza_zakresem, 2147483647, 24},
            Case{"just_below", "-2147483649\n", Stan::poza_zakresem, -2147483647 - 1, 12},
            Case{"hexadecimal", "0x1A", Stan::liczba, 0, 2},
            Case{"text", "abc", Stan::brak, 0, 1},
            Case{"lone_sign", "+\n", Stan::brak, 0, 2},
            Case{"sign_then_blank", "- 5", Stan::brak, 0, 2},
            Case{"empty", "", Stan::brak, 0, 1},
            Case{"only_white_space", " \n\t", Stan::brak, 0, 4}};
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadingTheBound, ::testing::ValuesIn(cases()),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A failing read is told apart from the end of the input, before the number
// and in the middle of it.
TEST(ReadingTheBoundFailure, UnreadableInputIsAnError)
{
    for (const std::string before : {"", "  ", "12"}) {
        std::size_t at = 0;
        const OdczytLiczby result = odczytaj_liczbe(
            [&]() -> Bajt { return at < before.size() ? byte_of(before, at++) : Bajt{Bajt::Rodzaj::blad_odczytu}; });
        EXPECT_EQ(result.stan, Stan::blad_odczytu) << '"' << before << '"';
    }
}

// The input as a descriptor hands it over: a terminal a line a read at
// most, a file or a pipe as much as is asked for. `position` is where the
// next reader would start.
struct Source {
    std::string data;
    bool by_lines = false;
    std::size_t position = 0;
    std::size_t reads = 0;

    std::size_t read(char* to, std::size_t room)
    {
        ++reads;
        std::size_t n = std::min(room, data.size() - position);
        const std::size_t line_end = data.find('\n', position);
        if (by_lines && line_end != std::string::npos) {
            n = std::min(n, line_end + 1 - position);
        }
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), n, to);
        position += n;
        return n;
    }
};

OdczytLiczby read_from(Source& source, RodzajWejscia kind)
{
    return odczytaj_liczbe(
        kind, [&](char* to, std::size_t room) { return std::optional(source.read(to, room)); },
        [&](std::size_t back) {
            source.position -= back;
            return true;
        });
}

const char* way_name(RodzajWejscia kind)
{
    switch (kind) {
    case RodzajWejscia::inne:
        return "pipe";
    case RodzajWejscia::terminal:
        return "terminal";
    case RodzajWejscia::plik:
        return "file";
    }
    return "";
}

// Every way reads the same value. A pipe and a file leave the input just
// after the bytes taken; a terminal's reader drops the rest of the line the
// number ended in, so the next reader starts at the next line.
class ReadingTheBoundBuffered : public ::testing::TestWithParam<std::tuple<Case, RodzajWejscia>> {};

TEST_P(ReadingTheBoundBuffered, SameValueAndTheRestLeftAsTheInputAllows)
{
    const auto& [c, kind] = GetParam();
    const bool terminal = kind == RodzajWejscia::terminal;
    Source source{c.input, terminal};
    const OdczytLiczby result = read_from(source, kind);
    EXPECT_EQ(result.stan, c.state);
    EXPECT_EQ(result.wartosc, c.value);
    const std::size_t taken = std::min(c.taken, c.input.size());
    std::size_t expected = taken;
    if (terminal && taken > 0) {
        const std::size_t line_end = c.input.find('\n', taken - 1);
        expected = line_end == std::string::npos ? c.input.size() : line_end + 1;
    }
    EXPECT_EQ(source.position, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReadingTheBoundBuffered,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(RodzajWejscia::inne, RodzajWejscia::terminal,
                                                              RodzajWejscia::plik)),
                         [](const auto& instance) {
                             return std::string(std::get<0>(instance.param).name) + "_" +
                                    way_name(std::get<1>(instance.param));
                         });

// Typed lines: the answer is the whole line, and the next line is left.
TEST(ReadingTheBoundTerminal, TheTypedLineGoesWithTheNumber)
{
    for (const std::string line : {"7abc\n", "1 000 000\n", "5 echo X\n", "30   \t \n", "\n\n  12\n"}) {
        Source source{line + "next\n", true};
        const OdczytLiczby result = read_from(source, RodzajWejscia::terminal);
        EXPECT_EQ(result.stan, Stan::liczba) << line;
        EXPECT_EQ(source.data.substr(source.position), "next\n") << line;
    }
}

// A long run of white space in a file is read in blocks, not a byte a read,
// and the rest still starts just after the number.
TEST(ReadingTheBoundFile, LongInputIsReadInBlocks)
{
    Source source{std::string(1000000, ' ') + "30\nREST\n"};
    const OdczytLiczby result = read_from(source, RodzajWejscia::plik);
    EXPECT_EQ(result.stan, Stan::liczba);
    EXPECT_EQ(result.wartosc, 30);
    EXPECT_EQ(source.data.substr(source.position), "REST\n");
    EXPECT_LE(source.reads, 20U);
}

// Where lines end in CR LF, a number ended by CR in a file takes its LF
// too, also when the CR ends a block; elsewhere the LF stays, as from a
// pipe.
TEST(ReadingTheBoundFile, CrLfAfterTheNumberAsTheSystemEndsLines)
{
    const bool cr_lf = platforma::koniec_wiersza == "\r\n";
    const std::string rest = "20\r\n";
    for (const std::string& before : {std::string("10\r"), std::string(65534, ' ') + "10\r"}) {
        Source source{before + "\n" + rest};
        const OdczytLiczby result = read_from(source, RodzajWejscia::plik);
        EXPECT_EQ(result.wartosc, 10);
        EXPECT_EQ(source.data.substr(source.position), cr_lf ? rest : "\n" + rest) << before.size();
    }
}

// Buffered reads that fail, before the number or within it, and a file
// whose offset cannot be set back, are failures to read.
TEST(ReadingTheBoundFailure, BufferedFailuresAreErrors)
{
    for (const RodzajWejscia kind : {RodzajWejscia::terminal, RodzajWejscia::plik}) {
        for (const std::string before : {"", "  ", "12"}) {
            bool first = true;
            const OdczytLiczby result = odczytaj_liczbe(
                kind,
                [&](char* to, std::size_t room) -> std::optional<std::size_t> {
                    if (!first || before.empty()) {
                        return std::nullopt;
                    }
                    first = false;
                    const std::size_t n = std::min(room, before.size());
                    std::copy_n(before.begin(), n, to);
                    return n;
                },
                [](std::size_t) { return true; });
            EXPECT_EQ(result.stan, Stan::blad_odczytu) << way_name(kind) << " \"" << before << '"';
        }
    }
    Source source{"30\nREST\n"};
    const OdczytLiczby result = odczytaj_liczbe(
        RodzajWejscia::plik, [&](char* to, std::size_t room) { return std::optional(source.read(to, room)); },
        [](std::size_t) { return false; });
    EXPECT_EQ(result.stan, Stan::blad_odczytu);
}

} // namespace
