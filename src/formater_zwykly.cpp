// Formatting the plain way: a number of the range is the range's text and
// a table's entry for its last four digits with the line end, two fixed-size
// copies, two numbers at a time with one test of the range.

#include "formatery_wewnetrzne.h"

#include "platforma.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Four digits and the line end, in eight bytes, the rest scratch.
constexpr std::size_t dlugosc_konca = 4 + platforma::koniec_wiersza.size();
static_assert(dlugosc_konca <= 8);

// The line end's first and last characters (the same one where it is one).
constexpr char pierwszy_znak_konca = platforma::koniec_wiersza.front();
constexpr char ostatni_znak_konca = platforma::koniec_wiersza.back();

// "0000" to "9999", each with the line end. One whole entry is set a step,
// from constants alone, which keeps the building within what any compiler
// evaluates at compile time by default (Visual Studio's 100000 steps).
constexpr std::array<std::array<char, 8>, 10000> cztery_cyfry = [] {
    std::array<std::array<char, 8>, 10000> t{};
    for (std::size_t d = 0; d < t.size(); ++d) {
        t.at(d) = {static_cast<char>('0' + d / 1000),
                   static_cast<char>('0' + d / 100 % 10),
                   static_cast<char>('0' + d / 10 % 10),
                   static_cast<char>('0' + d % 10),
                   pierwszy_znak_konca,
                   ostatni_znak_konca,
                   0,
                   0};
    }
    return t;
}();

} // namespace

char* formatuj_zwykle(char* cel, const int*& od, const int* const do_, const Zakres& zakres)
{
    // In locals, where the compiler can hold them in registers: the bytes
    // written through `cel` might otherwise be taken to change them. In 64
    // bits, where no int wraps into the range: a number below baza gives a
    // difference above it.
    const std::int64_t baza = zakres.baza;
    const std::size_t dlugosc_gory = zakres.dlugosc;
    const std::size_t dlugosc_wiersza = dlugosc_gory + dlugosc_konca;
    std::uint64_t gora = 0; // the range's text, eight bytes of it
    std::memcpy(&gora, zakres.tekst.data(), 8);
    const int* nastepna = od;
    // Fixed-size copies compile to single moves; the lengths decide how far
    // the text really goes.
    const auto zapisz = [&](std::uint64_t reszta) {
        std::memcpy(cel, &gora, 8);
        std::memcpy(cel + dlugosc_gory, (cztery_cyfry.data() + reszta)->data(), 8);
        cel += dlugosc_wiersza;
    };
    for (auto pary = (do_ - nastepna) / 2; pary > 0; --pary, nastepna += 2) {
        const auto reszta = static_cast<std::uint64_t>(nastepna[0] - baza);
        const auto reszta_drugiej = static_cast<std::uint64_t>(nastepna[1] - baza);
        if (std::max(reszta, reszta_drugiej) >= 10000) [[unlikely]] {
            break;
        }
        zapisz(reszta);
        zapisz(reszta_drugiej);
    }
    // The last number, or the first of a pair whose second left the range.
    if (nastepna != do_) {
        const auto reszta = static_cast<std::uint64_t>(*nastepna - baza);
        if (reszta < 10000) {
            zapisz(reszta);
            ++nastepna;
        }
    }
    od = nastepna;
    return cel;
}
