// The bound parsed a byte at a time, and the buffer that feeds it as the
// input allows: a byte a read from a pipe, a line from a terminal, a block
// from a file, which gives back what the number did not take.

#include "odczyt_liczby.h"

#include "platforma.h"

#include <limits>
#include <vector>

namespace {

bool bialy_znak(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool cyfra(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

OdczytLiczby odczytaj_liczbe(const std::function<int()>& nastepny)
{
    constexpr int nie_do_odczytu = -2;
    const auto wynik = [](OdczytLiczby::Stan stan, int wartosc = 0) { return OdczytLiczby{stan, wartosc}; };

    int c = nastepny();
    while (bialy_znak(c)) {
        c = nastepny();
    }
    const bool ujemna = c == '-';
    if (c == '+' || c == '-') {
        c = nastepny();
    }
    if (!cyfra(c)) {
        return wynik(c == nie_do_odczytu ? OdczytLiczby::Stan::blad_odczytu : OdczytLiczby::Stan::brak);
    }
    // Accumulated as a negative number, whose range reaches one further.
    constexpr int najmniejsza = std::numeric_limits<int>::min();
    int ujemna_wartosc = 0;
    bool poza = false;
    for (; cyfra(c); c = nastepny()) {
        const int d = c - '0';
        if (ujemna_wartosc < (najmniejsza + d) / 10) {
            poza = true;
        } else {
            ujemna_wartosc = ujemna_wartosc * 10 - d;
        }
    }
    if (c == nie_do_odczytu) {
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

OdczytLiczby odczytaj_liczbe(SposobOdczytu sposob, const std::function<std::ptrdiff_t(char*, std::size_t)>& czytaj,
                             const std::function<bool(std::size_t)>& cofnij)
{
    // A terminal's line is at most 4096 bytes on Linux, 1024 on macOS and
    // the BSDs, so one read takes all of it.
    const std::size_t rozmiar = sposob == SposobOdczytu::po_bajcie   ? 1
                                : sposob == SposobOdczytu::wierszami ? std::size_t{4096}
                                                                     : std::size_t{1} << 16;
    // On the heap: the program runs in a small stack.
    std::vector<char> bufor(rozmiar);
    std::size_t wziete = 0;
    std::size_t przeczytane = 0;
    const auto nastepny = [&]() -> int {
        if (wziete == przeczytane) {
            const std::ptrdiff_t ile = czytaj(bufor.data(), bufor.size());
            if (ile <= 0) {
                return ile < 0 ? -2 : -1;
            }
            wziete = 0;
            przeczytane = static_cast<std::size_t>(ile);
        }
        return static_cast<unsigned char>(bufor[wziete++]);
    };
    const OdczytLiczby odczyt = odczytaj_liczbe(nastepny);
    // Where lines end in CR LF, a file is read as bytes, not as text, so
    // that the offset can be set back exactly: a number ended by CR takes
    // its LF too, as reading the file as text would, and the next reader
    // starts on the next line.
    constexpr bool cr_lf = platforma::koniec_wiersza == "\r\n";
    const bool liczba = odczyt.stan == OdczytLiczby::Stan::liczba || odczyt.stan == OdczytLiczby::Stan::poza_zakresem;
    if (cr_lf && sposob == SposobOdczytu::blokami && liczba && wziete > 0 && bufor[wziete - 1] == '\r') {
        const int c = nastepny();
        if (c >= 0 && c != '\n') {
            --wziete;
        }
    }
    if (sposob == SposobOdczytu::blokami && odczyt.stan != OdczytLiczby::Stan::blad_odczytu && przeczytane > wziete &&
        !cofnij(przeczytane - wziete)) {
        return {OdczytLiczby::Stan::blad_odczytu, 0};
    }
    return odczyt;
}
