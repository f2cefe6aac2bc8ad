// Turning numbers into lines of decimal text: a plain way that runs
// everywhere, and a faster way for processors that offer it. The choice
// among them is made here, and only here.
#pragma once

#include "cechy_procesora.h"
#include "wybor_sposobu.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The numbers of [baza, baza + 10000), baza a multiple of 10000 from 10000
// on: they share the text of baza / 10000, its `dlugosc` digits (one to
// six) at the start of `tekst`, and differ in the last four digits.
struct Zakres {
    std::int32_t baza = 10000;
    std::array<char, 8> tekst{'1'};
    std::size_t dlugosc = 1;
};

// Writes at `cel` each number from `od` on, up to `do_` or the first number
// below 10000, as a line (its digits and platforma::koniec_wiersza), with
// `zakres` the range of the numbers last written, taken up again where a
// number leaves it. `zakres` must be one such range, as Zakres{} is, and
// `cel` have room for the lines of every number up to `do_` and
// `nadmiar_formatera` bytes more, which a way may write as scratch past the
// end. Returns the end of the lines and leaves `od` at the first number
// not written.
using Formater = char* (*)(char* cel, const int*& od, const int* do_, Zakres& zakres);

inline constexpr std::size_t nadmiar_formatera = 64;

// A way of formatting, by name, for the tests and the benchmarks.
using SposobFormatowania = Sposob<Formater>;

// The way the listing is written with on a processor that offers `cechy`:
// the fastest this build has that such a processor can run.
Formater najszybszy_formater(const CechyProcesora& cechy);

// Every way this build has that a processor offering `cechy` can run, the
// fastest first, the plain one last.
std::vector<SposobFormatowania> formatery(const CechyProcesora& cechy);
