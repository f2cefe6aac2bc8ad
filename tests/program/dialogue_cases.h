// The exchanges every build of the program must answer exactly: what is
// typed, and what comes back after the question. Written with LF line ends;
// on Windows every line end of the program's output is CR LF.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct Exchange {
    const char* name;
    std::string input;
    std::string after_prompt; // standard output after the question
    std::string err;
    int status;
};

inline void PrintTo(const Exchange& e, std::ostream* os)
{
    *os << e.name;
}

// The first line the program writes, and the header of a listing.
inline constexpr std::string_view prompt_line =
    "wpisz tutaj liczbe galganie, ktora bedzie granicaprzedzialu wyszukiwania liczb pierwszych\n";
inline const std::string header = "Znalieziono: \n";
inline const std::string range_error = "sito: liczba poza zakresem: najwieksza granica to 2147483647\n";

// `text` with every LF made CR LF, as the program writes its lines on
// Windows and as a terminal shows them.
inline std::string with_crlf(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The header and one prime a line.
inline std::string listing(const std::vector<int>& primes)
{
    std::string text = header;
    for (const int p : primes) {
        text += std::to_string(p) + '\n';
    }
    return text;
}

inline std::vector<Exchange> dialogue_exchanges()
{
    return {
        {"one", "1\n", "", "", 0},
        {"two", "2\n", listing({2}), "", 0},
        {"ten", "10\n", listing({2, 3, 5, 7}), "", 0},
        {"square_of_prime", "25\n", listing({2, 3, 5, 7, 11, 13, 17, 19, 23}), "", 0},
        {"thirty", "30\n", listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29}), "", 0},
        {"thirty_crlf", "30\r\n", listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29}), "", 0},
        {"blanks_then_letters", "  \t 17xyz\n", listing({2, 3, 5, 7, 11, 13, 17}), "", 0},
        {"plus_sign", "+11\n", listing({2, 3, 5, 7, 11}), "", 0},
        {"line_ends_first", "\n\n 3", listing({2, 3}), "", 0},
        {"second_number_unread", "5 100\n", listing({2, 3, 5}), "", 0},
        {"zero", "0\n", "", "", 0},
        {"negative", "-7\n", "", "", 0},
        {"negative_beyond_int", "-99999999999999999999999\n", "", "", 0},
        {"int_min", "-2147483648\n", "", "", 0},
        {"text", "abc\n", "", "", 0},
        {"hexadecimal", "0x1A\n", "", "", 0},
        {"lone_sign", "+\n", "", "", 0},
        {"empty_input", "", "", "", 0},
        {"only_white_space", " \n\t\n", "", "", 0},
        {"just_above_int", "2147483648\n", "", range_error, 1},
        {"far_above_int", "99999999999999999999999999\n", "", range_error, 1},
        {"above_int_with_plus", "+4294967296\n", "", range_error, 1},
    };
}
