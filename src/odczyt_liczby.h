// Reading the bound: one decimal integer, as formatted input reads an int,
// taken from the input in the way its kind allows.
#pragma once

#include <cstddef>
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

// How the input is read around the bytes the number takes.
enum class SposobOdczytu {
    po_bajcie, // one byte a read: what follows stays for the next reader
    wierszami, // a terminal: each read takes what the terminal hands over
               // (a line); what is left of it after the number is dropped,
               // so no part of the typed answer reaches the next reader
    blokami    // a regular file: read ahead in large blocks, and what was
               // read past the taken bytes is given back by `cofnij`
};

// Reads the bound with `czytaj` (as platforma::czytaj on the input: the
// count read, 0 at the end, -1 on a failure). In every way the value is the
// same and the bytes taken are those odczytaj_liczbe takes; a failure to
// give bytes back is a failure to read.
OdczytLiczby odczytaj_liczbe(SposobOdczytu sposob, const std::function<std::ptrdiff_t(char*, std::size_t)>& czytaj,
                             const std::function<bool(std::size_t)>& cofnij);
