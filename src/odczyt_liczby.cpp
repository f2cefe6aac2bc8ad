// Reading the bound a byte at a time: white space, a sign and digits, the
// value kept in range while it is read.

#include "odczyt_liczby.h"

#include <limits>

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
