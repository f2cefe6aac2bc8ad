// The listing formatted into one buffer of whole lines: the last four digits
// of a number from a table, the part above them only when it changes, and
// the buffer written each time it holds a block.

#include "zapis.h"

#include "platforma.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// "0000" to "9999", four characters each. One whole entry is set a step,
// which keeps the building within what any compiler evaluates at compile
// time by default.
constexpr std::array<std::array<char, 4>, 10000> cztery_cyfry = [] {
    std::array<std::array<char, 4>, 10000> t{};
    for (std::size_t d = 0; d < t.size(); ++d) {
        t.at(d) = {static_cast<char>('0' + d / 1000), static_cast<char>('0' + d / 100 % 10),
                   static_cast<char>('0' + d / 10 % 10), static_cast<char>('0' + d % 10)};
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
    std::memcpy(cel, (cztery_cyfry.data() + dol)->data(), 4);
    return cel + 4;
}

} // namespace

bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, std::size_t blok)
{
    using platforma::koniec_wiersza;
    // Room past the fill mark for one more line and the scratch bytes.
    constexpr std::size_t zapas = 32;
    const std::size_t prog = std::max<std::size_t>(blok, 1);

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
