// The bound parsed a byte at a time, and the buffer that feeds it as the
// input allows: a byte a read from a pipe, a line from a terminal, a block
// from a file, which gives back what the number did not take.

#include "odczyt_liczby.h"

#include "platforma.h"

#include <limits>
#include <memory>
#include <string_view>

namespace {

bool bialy_znak(Bajt b)
{
    const unsigned char c = b.wartosc;
    return b.rodzaj == Bajt::Rodzaj::bajt &&
           (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r');
}

bool cyfra(Bajt b)
{
    return b.rodzaj == Bajt::Rodzaj::bajt && b.wartosc >= '0' && b.wartosc <= '9';
}

bool znak(Bajt b, char z)
{
    return b.rodzaj == Bajt::Rodzaj::bajt && b.wartosc == static_cast<unsigned char>(z);
}

} // namespace

OdczytLiczby odczytaj_liczbe(const std::function<Bajt()>& nastepny)
{
    const auto wynik = [](OdczytLiczby::Stan stan, int wartosc = 0) { return OdczytLiczby{stan, wartosc}; };

    Bajt c = nastepny();
    while (bialy_znak(c)) {
        c = nastepny();
    }
    const bool ujemna = znak(c, '-');
    if (znak(c, '+') || ujemna) {
        c = nastepny();
    }
    if (!cyfra(c)) {
        return wynik(c.rodzaj == Bajt::Rodzaj::blad_odczytu ? OdczytLiczby::Stan::blad_odczytu
                                                            : OdczytLiczby::Stan::brak);
    }
    // Accumulated as a negative number, whose range reaches one further.
    constexpr int najmniejsza = std::numeric_limits<int>::min();
    int ujemna_wartosc = 0;
    bool poza = false;
    for (; cyfra(c); c = nastepny()) {
        const int d = c.wartosc - '0';
        if (ujemna_wartosc < (najmniejsza + d) / 10) {
            poza = true;
        } else {
            ujemna_wartosc = ujemna_wartosc * 10 - d;
        }
    }
    if (c.rodzaj == Bajt::Rodzaj::blad_odczytu) {
        return wynik(OdczytLiczby::Stan::blad_odczytu);
    }
    if (ujemna) {
        return poza ? wynik(OdczytLiczby::Stan::poza_zakresem, najmniejsza)
                    : wynik(OdczytLiczby::Stan::liczba, ujemna_wartosc);
    }
    if (poza || ujemna_wartosc == najmniejsza) {
        return wynik(OdczytLiczby::Stan::poza_zakresem, std::numeric_limits<int>::max());
    }
    return wynik(OdczytLiczby::Stan::liczba, -ujemna_wartosc);
}

OdczytLiczby odczytaj_liczbe(platforma::RodzajWejscia rodzaj,
                             const std::function<std::optional<std::size_t>(char*, std::size_t)>& czytaj,
                             const std::function<bool(std::size_t)>& cofnij, std::string_view koniec_wiersza)
{
    using platforma::RodzajWejscia;
    // A terminal's line is at most 4096 bytes on Linux, 1024 on macOS and
    // the BSDs, so one read takes all of it.
    const std::size_t rozmiar = rodzaj == RodzajWejscia::inne       ? 1
                                : rodzaj == RodzajWejscia::terminal ? std::size_t{4096}
                                                                    : std::size_t{1} << 16;
    // On the heap: the program runs in a small stack. Left as it comes, not
    // cleared as a vector's would be: a read fills what is used, and a short
    // input touches one page of it.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays)
    const auto pamiec = std::make_unique_for_overwrite<char[]>(rozmiar);
    char* const bufor = pamiec.get();
    std::size_t wziete = 0;
    std::size_t przeczytane = 0;
    const auto nastepny = [&]() -> Bajt {
        if (wziete == przeczytane) {
            const std::optional<std::size_t> ile = czytaj(bufor, rozmiar);
            if (!ile) {
                return {Bajt::Rodzaj::blad_odczytu};
            }
            if (*ile == 0) {
                return {Bajt::Rodzaj::koniec};
            }
            wziete = 0;
            przeczytane = *ile;
        }
        return {Bajt::Rodzaj::bajt, static_cast<unsigned char>(bufor[wziete++])};
    };
    const OdczytLiczby odczyt = odczytaj_liczbe(nastepny);
    // Where lines end in CR LF, a file is read as bytes, not as text, so
    // that the offset can be set back exactly: a number ended by CR takes
    // its LF too, as reading the file as text would, and the next reader
    // starts on the next line.
    const bool cr_lf = koniec_wiersza == "\r\n";
    const bool plik = rodzaj == RodzajWejscia::plik;
    const bool liczba = odczyt.stan == OdczytLiczby::Stan::liczba || odczyt.stan == OdczytLiczby::Stan::poza_zakresem;
    if (cr_lf && plik && liczba && wziete > 0 && bufor[wziete - 1] == '\r') {
        const Bajt c = nastepny();
        if (c.rodzaj == Bajt::Rodzaj::bajt && c.wartosc != '\n') {
            --wziete;
        }
    }
    if (plik && odczyt.stan != OdczytLiczby::Stan::blad_odczytu && przeczytane > wziete &&
        !cofnij(przeczytane - wziete)) {
        return {OdczytLiczby::Stan::blad_odczytu, 0};
    }
    return odczyt;
}
