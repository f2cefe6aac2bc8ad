// The listing formatted into one buffer of whole lines: the last four digits
// of a number and its line end from a table, the part above them kept as
// text and formatted again only when it changes, and the buffer written each
// time it holds a block.

#include "zapis.h"

#include "platforma.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// A buffer that holds a whole block of a file or a pipe is given a huge page
// of its own where the system offers them: one fault rather than one for
// each of its 256 pages, which on a virtual machine cost more than the
// formatting of a listing of millions. Aligned to it, so that the huge page
// lies wholly inside; 2 MiB, as on x86-64 and ARM64 with 4 KiB pages.
constexpr std::size_t duza_strona = std::size_t{2} << 20;

// Gives back what pamiec_bufora() took, with the alignment it was taken with.
struct ZwrotBufora {
    std::size_t wyrownanie;
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{wyrownanie}); }
};
using Bufor = std::unique_ptr<char, ZwrotBufora>;

// At least `rozmiar` bytes, not cleared; those of a block in a huge page of
// their own where the system gives them, all of them asked for in one call
// rather than one fault each, as the sieve's list's are.
Bufor pamiec_bufora(std::size_t rozmiar)
{
    const bool blok = rozmiar > blok_pliku;
    const std::size_t wyrownanie = blok ? duza_strona : alignof(std::max_align_t);
    if (blok) {
        rozmiar = std::max(rozmiar, duza_strona);
    }
    Bufor bufor(static_cast<char*>(::operator new[](rozmiar, std::align_val_t{wyrownanie})), ZwrotBufora{wyrownanie});
    if (blok) {
        platforma::chce_duzych_stron(bufor.get(), rozmiar);
    }
    if (rozmiar >= blok_terminala) {
        platforma::zajmij_pamiec(bufor.get(), rozmiar);
    }
    return bufor;
}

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

// The part of a number above its last four digits, as text. Numbers in a
// listing of primes share it for hundreds of lines at a time, so it is
// formatted only when a number leaves [baza, baza + 10000); within that
// range a number is the text and the table's entry for its distance from
// baza, with no division.
// Numbers below 10000 have no such part; after one, the range kept is the
// first one, [10000, 20000).
struct Poczatek {
    std::int64_t baza = 10000;
    std::array<char, 16> cyfry{'1'};
    std::size_t dlugosc = 1;
};

// Writes `liczba` and the line end at `cel` when it is outside the range
// `poczatek` keeps, keeping the range it is in where it has one. Returns
// the end.
char* zapisz_poza_zakresem(char* cel, int liczba, Poczatek& poczatek)
{
    if (liczba < 10000) {
        poczatek = Poczatek{};
        cel = std::to_chars(cel, cel + 16, liczba).ptr;
        std::memcpy(cel, platforma::koniec_wiersza.data(), platforma::koniec_wiersza.size());
        return cel + platforma::koniec_wiersza.size();
    }
    const int gora = liczba / 10000;
    poczatek.baza = std::int64_t{gora} * 10000;
    poczatek.dlugosc = static_cast<std::size_t>(
        std::to_chars(poczatek.cyfry.data(), poczatek.cyfry.data() + poczatek.cyfry.size(), gora).ptr -
        poczatek.cyfry.data());
    std::memcpy(cel, poczatek.cyfry.data(), 8);
    cel += poczatek.dlugosc;
    std::memcpy(cel, (cztery_cyfry.data() + (liczba - poczatek.baza))->data(), 8);
    return cel + dlugosc_konca;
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
    // Not cleared: every byte is written before it is read.
    const Bufor bufor = pamiec_bufora(std::min(prog, naglowek.size() + liczby.size() * najdluzszy_wiersz) + zapas);
    char* const poczatek_bufora = bufor.get();
    char* koniec = poczatek_bufora;
    const auto wypisz = [&] {
        const auto ile = static_cast<std::size_t>(koniec - poczatek_bufora);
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
    // What the loop reads a number by is kept in locals, where the compiler
    // can hold it in registers: the bytes written through `koniec` might
    // otherwise be taken to change it.
    Poczatek poczatek;
    std::int64_t baza = poczatek.baza;
    std::size_t dlugosc_gory = poczatek.dlugosc;
    std::size_t dlugosc_wiersza = dlugosc_gory + dlugosc_konca; // one step of `koniec`, not two in a row
    std::uint64_t gora = 0;                                     // the first eight bytes of the part's text
    std::memcpy(&gora, poczatek.cyfry.data(), 8);
    const auto zapisz_liczbe = [&](int liczba) {
        // In 64 bits, where no int wraps into the range: a number below
        // baza gives a difference above it.
        const auto reszta = static_cast<std::uint64_t>(liczba - baza);
        if (reszta < 10000) [[likely]] {
            // Fixed-size copies compile to single moves; the lengths decide
            // how far the text really goes.
            std::memcpy(koniec, &gora, 8);
            std::memcpy(koniec + dlugosc_gory, (cztery_cyfry.data() + reszta)->data(), 8);
            koniec += dlugosc_wiersza;
        } else {
            koniec = zapisz_poza_zakresem(koniec, liczba, poczatek);
            baza = poczatek.baza;
            dlugosc_gory = poczatek.dlugosc;
            dlugosc_wiersza = dlugosc_gory + dlugosc_konca;
            std::memcpy(&gora, poczatek.cyfry.data(), 8);
        }
    };
    const int* nastepna = liczby.data();
    const int* const ostatnia = nastepna + liczby.size();
    while (nastepna != ostatnia) {
        // So many lines cannot reach the block, whatever their lengths, and
        // go without a look at the fill; at least one goes.
        const auto wypelnienie = static_cast<std::size_t>(koniec - poczatek_bufora);
        const std::size_t bez_sprawdzania =
            wypelnienie + najdluzszy_wiersz < prog ? (prog - wypelnienie - 1) / najdluzszy_wiersz : 1;
        const int* const do_ktorej = nastepna + std::min<std::size_t>(bez_sprawdzania, ostatnia - nastepna);
        // Two numbers at a time, with one test, where both are in the range
        // kept.
        for (; do_ktorej - nastepna >= 2; nastepna += 2) {
            const auto reszta = static_cast<std::uint64_t>(nastepna[0] - baza);
            const auto reszta_drugiej = static_cast<std::uint64_t>(nastepna[1] - baza);
            if (std::max(reszta, reszta_drugiej) < 10000) [[likely]] {
                std::memcpy(koniec, &gora, 8);
                std::memcpy(koniec + dlugosc_gory, (cztery_cyfry.data() + reszta)->data(), 8);
                std::memcpy(koniec + dlugosc_wiersza, &gora, 8);
                std::memcpy(koniec + dlugosc_wiersza + dlugosc_gory, (cztery_cyfry.data() + reszta_drugiej)->data(), 8);
                koniec += 2 * dlugosc_wiersza;
            } else {
                zapisz_liczbe(nastepna[0]);
                zapisz_liczbe(nastepna[1]);
            }
        }
        if (nastepna != do_ktorej) {
            zapisz_liczbe(*nastepna++);
        }
        if (static_cast<std::size_t>(koniec - poczatek_bufora) >= prog && !wypisz()) {
            return false;
        }
    }
    return koniec == poczatek_bufora || wypisz();
}
