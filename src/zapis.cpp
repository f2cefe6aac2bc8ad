// Writing the listing: numbers formatted into one buffer, taken before
// anything is written, and written out in whole lines, a line or a block at
// a time.

#include "zapis.h"

#include "platforma.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// "0000" to "9999", four characters each.
constexpr std::array<char, 40000> cztery_cyfry = [] {
    std::array<char, 40000> t{};
    for (int d = 0; d < 10000; ++d) {
        const auto i = static_cast<std::size_t>(d) * 4;
        t.at(i) = static_cast<char>('0' + d / 1000);
        t.at(i + 1) = static_cast<char>('0' + d / 100 % 10);
        t.at(i + 2) = static_cast<char>('0' + d / 10 % 10);
        t.at(i + 3) = static_cast<char>('0' + d % 10);
    }
    return t;
}();

// Decimal text of the part of a number above its last four digits. Numbers
// in a listing of primes share it for hundreds of lines at a time, so it is
// formatted only when it changes.
struct Poczatek {
    int wartosc = -1;
    std::array<char, 16> cyfry{};
    std::size_t dlugosc = 0;
};

// Writes `liczba` in decimal at `cel` and returns the end. May write scratch
// bytes up to 16 past `cel`.
char* zapisz_dziesietnie(char* cel, int liczba, Poczatek& poczatek)
{
    if (liczba < 10000) {
        return std::to_chars(cel, cel + 16, liczba).ptr;
    }
    const int gora = liczba / 10000;
    const int dol = liczba % 10000;
    if (gora != poczatek.wartosc) {
        poczatek.wartosc = gora;
        poczatek.dlugosc = static_cast<std::size_t>(
            std::to_chars(poczatek.cyfry.data(), poczatek.cyfry.data() + poczatek.cyfry.size(), gora).ptr -
            poczatek.cyfry.data());
    }
    // Fixed-size copies compile to single moves; the length decides how far
    // the text really goes.
    std::memcpy(cel, poczatek.cyfry.data(), 8);
    cel += poczatek.dlugosc;
    std::memcpy(cel, cztery_cyfry.data() + static_cast<std::ptrdiff_t>(dol) * 4, 4);
    return cel + 4;
}

} // namespace

bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, Oproznianie oproznianie)
{
    using platforma::koniec_wiersza;
    // Room past the fill mark for one more line and the scratch bytes.
    constexpr std::size_t zapas = 32;
    constexpr std::size_t rozmiar_bloku = std::size_t{1} << 20;
    const std::size_t prog = oproznianie == Oproznianie::co_wiersz ? 1 : rozmiar_bloku;

    // A short listing needs no whole block: at most eleven characters and
    // a line end a number.
    const std::size_t najdluzszy_wiersz = 11 + koniec_wiersza.size();
    std::vector<char> bufor(std::min(prog, naglowek.size() + liczby.size() * najdluzszy_wiersz) + zapas);
    char* const poczatek_bufora = bufor.data();
    char* koniec = poczatek_bufora;
    const auto oproznij = [&](std::size_t od_ilu) {
        const auto ile = static_cast<std::size_t>(koniec - poczatek_bufora);
        if (ile < od_ilu) {
            return true;
        }
        koniec = poczatek_bufora;
        return platforma::zapisz_calosc(fd, std::string_view(poczatek_bufora, ile));
    };
    // The header starts the first block, or is a line of its own.
    if (naglowek.size() <= prog) {
        std::memcpy(koniec, naglowek.data(), naglowek.size());
        koniec += naglowek.size();
    } else if (!platforma::zapisz_calosc(fd, naglowek)) {
        return false;
    }
    Poczatek poczatek;
    for (const int liczba : liczby) {
        koniec = zapisz_dziesietnie(koniec, liczba, poczatek);
        std::memcpy(koniec, koniec_wiersza.data(), koniec_wiersza.size());
        koniec += koniec_wiersza.size();
        if (!oproznij(prog)) {
            return false;
        }
    }
    return oproznij(1);
}
