// Reading the bound: one decimal integer, as formatted input reads an int,
// taken from the input in the way its kind allows.
#pragma once

#include "platforma.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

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

// What the input gives next: a byte, the end of the input, or a failure
// to read it.
struct Bajt {
    enum class Rodzaj { bajt, koniec, blad_odczytu };
    Rodzaj rodzaj = Rodzaj::koniec;
    unsigned char wartosc = 0; // the byte, when there is one
};

// Takes bytes one at a time from `nastepny`: skips leading white space
// (blanks, tabs, line ends, vertical tabs, form feeds and carriage returns),
// reads an optional sign and decimal digits, and stops at the first byte
// that cannot continue the number. That byte is taken, the rest is left.
OdczytLiczby odczytaj_liczbe(const std::function<Bajt()>& nastepny);

// Reads the bound from an input of the kind `rodzaj` with `czytaj` (as
// platforma::czytaj on the input: the count read, 0 at the end, nothing on
// a failure): a byte a read from a pipe, so that what follows stays for the
// next reader; a read a line from a terminal, what is left of the line after
// the number dropped, so that no part of the typed answer reaches the next
// reader; large blocks from a regular file, what was read past the taken
// bytes given back by `cofnij`. In every way the value is the same and the
// bytes taken are those odczytaj_liczbe takes, except that where lines end
// in CR LF (`koniec_wiersza`, the system's unless a test says otherwise) a
// number in a file ended by CR takes its LF too. A failure to give bytes
// back is a failure to read.
OdczytLiczby odczytaj_liczbe(platforma::RodzajWejscia rodzaj,
                             const std::function<std::optional<std::size_t>(char*, std::size_t)>& czytaj,
                             const std::function<bool(std::size_t)>& cofnij,
                             std::string_view koniec_wiersza = platforma::koniec_wiersza);
