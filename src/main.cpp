// sito: asks for a bound and lists every prime up to it. The dialogue:
// the question, the bound read, the sieve, the listing written; every
// failure reported on standard error with a status that tells.

#include "odczyt_liczby.h"
#include "platforma.h"
#include "sito_eratostenesa.h"
#include "zapis.h"

#include <algorithm>
#include <array>
#include <cstdlib>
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

// A whole line of this system's text: `tekst` and the line end.
template <std::size_t N> constexpr std::array<char, N> wiersz(std::string_view tekst)
{
    std::array<char, N> w{};
    std::copy(tekst.begin(), tekst.end(), w.begin());
    std::copy(platforma::koniec_wiersza.begin(), platforma::koniec_wiersza.end(), w.begin() + tekst.size());
    return w;
}

constexpr std::size_t dlugosc_wiersza(std::string_view tekst)
{
    return tekst.size() + platforma::koniec_wiersza.size();
}

constexpr auto wiersz_pytania = wiersz<dlugosc_wiersza(pytanie)>(pytanie);
constexpr auto wiersz_naglowka = wiersz<dlugosc_wiersza(naglowek)>(naglowek);

// Reports a failure on standard error as "sito: <komunikat><szczegol>" and
// this system's line end, and gives the exit status for it. Takes no memory
// from the heap, so that it works when memory has run out.
int blad(std::string_view komunikat, std::string_view szczegol = {})
{
    std::array<char, 256> tekst{};
    const std::array<std::string_view, 4> czesci = {"sito: ", komunikat, szczegol, platforma::koniec_wiersza};
    std::size_t dlugosc = 0;
    for (const std::string_view czesc : czesci) {
        const std::size_t ile = std::min(czesc.size(), tekst.size() - dlugosc);
        std::copy_n(czesc.begin(), ile, tekst.begin() + static_cast<std::ptrdiff_t>(dlugosc));
        dlugosc += ile;
    }
    // Nothing more can be done if even standard error is gone: the status
    // still tells.
    (void)platforma::zapisz_calosc(bledy, std::string_view(tekst.data(), dlugosc));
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
    if (!platforma::zapisz_calosc(wyjscie, std::string_view(wiersz_pytania.data(), wiersz_pytania.size()))) {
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
        if (!zapisz_wykaz(wyjscie, std::string_view(wiersz_naglowka.data(), wiersz_naglowka.size()), wynik,
                          terminal ? blok_terminala : blok_pliku)) {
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
