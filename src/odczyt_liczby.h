// Reading the bound: one decimal integer, as formatted input reads an int.
#pragma once

#include <functional>

struct OdczytLiczby {
    enum class Stan {
        liczba,        // a number in the int range, in `wartosc`
        brak,          // no number: end of input or other text first; 0
        poza_zakresem, // too large or too small for an int; the nearest int
        blad_odczytu   // the input could not be read
    };
    Stan stan = Stan::brak;
    int wartosc = 0;
};

// Takes bytes one at a time from `nastepny` (which returns the byte, -1 at
// the end of the input, or -2 when the input cannot be read): skips leading
// white space (blanks, tabs, line ends, vertical tabs, form feeds and
// carriage returns), reads an optional sign and decimal digits, and stops at
// the first byte that cannot continue the number. That byte is taken, the
// rest is left.
OdczytLiczby odczytaj_liczbe(const std::function<int()>& nastepny);
