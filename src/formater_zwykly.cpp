// Formatting the plain way: a number of the range is the range's text and
// a table's entry for its last four digits with the line end, two fixed-size
// copies, two numbers at a time with one test of the range; a number that
// leaves it has its range's text formatted anew.

#include "formatery_wewnetrzne.h"

#include "platforma.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// The range a number above 9999 is in.
Zakres zakres_liczby(int liczba)
{
    const int gora = liczba / 10000;
    Zakres zakres;
    zakres.baza = gora * 10000;
    zakres.dlugosc = static_cast<std::size_t>(
        std::to_chars(zakres.tekst.data(), zakres.tekst.data() + zakres.tekst.size(), gora).ptr - zakres.tekst.data());
    return zakres;
}

} // namespace

char* formatuj_zwykle(char* cel, const int*& od, const int* const do_, Zakres& zakres)
{
    // In locals, where the compiler can hold them in registers: the bytes
    // written through `cel` might otherwise be taken to change them. In 64
    // bits, where no int wraps into the range: a number below baza gives a
    // difference above it.
    std::int64_t baza = 0;
    std::size_t dlugosc_gory = 0;
    std::size_t dlugosc_wiersza = 0;
    std::uint64_t gora = 0; // the range's text, eight bytes of it
    const auto wez_zakres = [&] {
        baza = zakres.baza;
        dlugosc_gory = zakres.dlugosc;
        dlugosc_wiersza = dlugosc_gory + dlugosc_konca;
        std::memcpy(&gora, zakres.tekst.data(), 8);
    };
    wez_zakres();
    // Fixed-size copies compile to single moves; the lengths decide how far
    // the text really goes.
    const auto zapisz = [&](std::uint64_t reszta) {
        std::memcpy(cel, &gora, 8);
        std::memcpy(cel + dlugosc_gory, (cztery_cyfry.data() + reszta)->data(), 8);
        cel += dlugosc_wiersza;
    };
    // One number, in the range it is in; false for one below 10000.
    const auto zapisz_liczbe = [&](int liczba) {
        auto reszta = static_cast<std::uint64_t>(liczba - baza);
        if (reszta >= 10000) {
            if (liczba < 10000) {
                return false;
            }
            zakres = zakres_liczby(liczba);
            wez_zakres();
            reszta = static_cast<std::uint64_t>(liczba - baza);
        }
        zapisz(reszta);
        return true;
    };
    const int* nastepna = od;
    // Two numbers at a time, with one test of the range for both.
    while (do_ - nastepna >= 2) {
        const auto reszta = static_cast<std::uint64_t>(nastepna[0] - baza);
        const auto reszta_drugiej = static_cast<std::uint64_t>(nastepna[1] - baza);
        if (std::max(reszta, reszta_drugiej) < 10000) [[likely]] {
            std::memcpy(cel, &gora, 8);
            std::memcpy(cel + dlugosc_gory, (cztery_cyfry.data() + reszta)->data(), 8);
            std::memcpy(cel + dlugosc_wiersza, &gora, 8);
            std::memcpy(cel + dlugosc_wiersza + dlugosc_gory, (cztery_cyfry.data() + reszta_drugiej)->data(), 8);
            cel += 2 * dlugosc_wiersza;
            nastepna += 2;
            continue;
        }
        // One of them, at least, in another range, or below 10000.
        for (int ktora = 0; ktora < 2; ++ktora, ++nastepna) {
            if (!zapisz_liczbe(*nastepna)) {
                od = nastepna;
                return cel;
            }
        }
    }
    if (nastepna != do_ && zapisz_liczbe(*nastepna)) {
        ++nastepna;
    }
    od = nastepna;
    return cel;
}
