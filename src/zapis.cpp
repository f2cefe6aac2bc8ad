// The listing formatted into one buffer of whole lines, and the buffer
// written each time it holds a block. Numbers from 10000 on go to a way of
// formatting (formatowanie.h), which keeps the text above their last four
// digits with the range of numbers that share it.

#include "zapis.h"

#include "cechy_procesora.h"
#include "platforma.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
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

// Writes `liczba`, a number below 10000, and the line end at `cel`.
// Returns the end.
char* zapisz_mala(char* cel, int liczba)
{
    cel = std::to_chars(cel, cel + 16, liczba).ptr;
    std::memcpy(cel, platforma::koniec_wiersza.data(), platforma::koniec_wiersza.size());
    return cel + platforma::koniec_wiersza.size();
}

} // namespace

bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, std::size_t blok)
{
    return zapisz_wykaz(fd, naglowek, liczby, blok, najszybszy_formater(cechy_procesora()));
}

bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, std::size_t blok, Formater formatuj)
{
    using platforma::koniec_wiersza;
    // Room past the fill mark for one more line and the scratch bytes.
    constexpr std::size_t zapas = 32 + nadmiar_formatera;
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
    // The range of the numbers last formatted. Numbers below 10000 have
    // none and leave it as it is.
    Zakres zakres;
    const int* nastepna = liczby.data();
    const int* const ostatnia = nastepna + liczby.size();
    while (nastepna != ostatnia) {
        // So many lines cannot reach the block, whatever their lengths, and
        // go without a look at the fill; at least one goes.
        const auto wypelnienie = static_cast<std::size_t>(koniec - poczatek_bufora);
        const std::size_t bez_sprawdzania =
            wypelnienie + najdluzszy_wiersz < prog ? (prog - wypelnienie - 1) / najdluzszy_wiersz : 1;
        const int* const do_ktorej = nastepna + std::min<std::size_t>(bez_sprawdzania, ostatnia - nastepna);
        // A way of formatting takes the numbers from 10000 on.
        while (nastepna != do_ktorej) {
            koniec = formatuj(koniec, nastepna, do_ktorej, zakres);
            if (nastepna != do_ktorej) {
                koniec = zapisz_mala(koniec, *nastepna++);
            }
        }
        if (static_cast<std::size_t>(koniec - poczatek_bufora) >= prog && !wypisz()) {
            return false;
        }
    }
    return koniec == poczatek_bufora || wypisz();
}
