// sito: asks for a bound and lists every prime up to it. The dialogue:
// the question, the bound read, the sieve, the listing written; every
// failure reported on standard error with a status that tells.

#include "odczyt_liczby.h"
#include "platforma.h"
#include "sito_eratostenesa.h"
#include "zapis.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr int wejscie = 0;
constexpr int wyjscie = 1;
constexpr int bledy = 2;

constexpr std::string_view pytanie =
    "wpisz tutaj liczbe galganie, ktora bedzie granicaprzedzialu wyszukiwania liczb pierwszych";
constexpr std::string_view naglowek = "Znalieziono: ";

// Room for the longest line the program writes itself.
using Wiersz = std::array<char, 256>;
static_assert(pytanie.size() + platforma::koniec_wiersza.size() <= Wiersz{}.size());
static_assert(naglowek.size() + platforma::koniec_wiersza.size() <= Wiersz{}.size());

// `czesci` one after another and this system's line end, as one line in
// `miejsce` (the text cut short, should it not fit, but never its line
// end). Takes no memory from the heap, so that it works when memory has run
// out.
std::string_view wiersz(Wiersz& miejsce, std::initializer_list<std::string_view> czesci)
{
    std::size_t dlugosc = 0;
    const auto dopisz = [&](std::string_view czesc, std::size_t do_) {
        const std::size_t ile = std::min(czesc.size(), do_ - dlugosc);
        std::copy_n(czesc.begin(), ile, miejsce.begin() + static_cast<std::ptrdiff_t>(dlugosc));
        dlugosc += ile;
    };
    for (const std::string_view czesc : czesci) {
        dopisz(czesc, miejsce.size() - platforma::koniec_wiersza.size());
    }
    dopisz(platforma::koniec_wiersza, miejsce.size());
    return {miejsce.data(), dlugosc};
}

// Reports a failure on standard error as "sito: <komunikat><szczegol>" and
// gives the exit status for it.
int blad(std::string_view komunikat, std::string_view szczegol = {})
{
    Wiersz miejsce{};
    // Nothing more can be done if even standard error is gone: the status
    // still tells.
    (void)platforma::zapisz_calosc(bledy, wiersz(miejsce, {"sito: ", komunikat, szczegol}));
    return 1;
}

int blad_zapisu()
{
    return blad("blad zapisu: ", platforma::opis_bledu());
}

// The bound from standard input, read as its kind allows: a line at a time
// from a terminal (the rest of the typed line is the answer's and goes with
// it), in blocks from a file (the offset set back after the number), a byte
// at a time from anything else (the rest stays for the next reader).
OdczytLiczby odczytaj_granice()
{
    return odczytaj_liczbe(
        platforma::rodzaj_wejscia(wejscie),
        [](char* cel, std::size_t ile) { return platforma::czytaj(wejscie, cel, ile); },
        [](std::size_t bajty) { return platforma::cofnij(wejscie, bajty); });
}

int dialog()
{
    Wiersz miejsce{};
    if (!platforma::zapisz_calosc(wyjscie, wiersz(miejsce, {pytanie}))) {
        return blad_zapisu();
    }

    const OdczytLiczby odczyt = odczytaj_granice();
    switch (odczyt.stan) {
    case OdczytLiczby::Stan::blad_odczytu:
        return blad("blad odczytu: ", platforma::opis_bledu());
    case OdczytLiczby::Stan::poza_zakresem:
        // Listing up to the largest int instead would be a wrong answer.
        if (odczyt.wartosc > 0) {
            return blad("liczba poza zakresem: najwieksza granica to 2147483647");
        }
        break;
    case OdczytLiczby::Stan::liczba:
    case OdczytLiczby::Stan::brak:
        break;
    }

    const int liczba = odczyt.wartosc;
    if (liczba > 1) {
        const std::vector<int> wynik = Sito_Eratostenesa(liczba);
        // Whole lines in blocks everywhere; smaller ones on a terminal.
        const bool terminal = platforma::jest_terminalem(wyjscie);
        if (!terminal) {
            // A pipe that holds a whole block wakes its reader once per
            // block rather than sixteen times.
            platforma::powieksz_potok(wyjscie, blok_pliku);
        }
        if (!zapisz_wykaz(wyjscie, wiersz(miejsce, {naglowek}), wynik, terminal ? blok_terminala : blok_pliku)) {
            return blad_zapisu();
        }
    }
    // Some file systems report a failed write only when the file is closed.
    if (!platforma::zamknij(wyjscie)) {
        return blad_zapisu();
    }
    return 0;
}

// Called when memory cannot be had. Every allocation comes before anything
// after the question is written, so ending here leaves no partial listing.
// Ending at once, rather than by an exception, works even when the C++
// runtime has no memory left to throw one.
[[noreturn]] void brak_pamieci()
{
    std::_Exit(blad("za malo pamieci"));
}

} // namespace

int main()
{
    std::set_new_handler(brak_pamieci);
    return dialog();
}
