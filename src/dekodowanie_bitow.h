// Turning set flag bits into the numbers they stand for: a plain way that
// runs everywhere, and faster ways for processors that offer them. The
// choice among them is made here, and only here.
#pragma once

#include "cechy_procesora.h"
#include "wybor_sposobu.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes at `cel`, in order, the numbers whose bits are set in `ile` words
// at `slowa` (bit k of word w stands for baza + 64w + k), and returns their
// end. May write scratch entries up to `zapas_dekodera` past it.
using Dekoder = int* (*)(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel);

inline constexpr std::size_t zapas_dekodera = 16;

// A way of decoding, by name, for the tests and the benchmarks.
using SposobDekodowania = Sposob<Dekoder>;

// The way Sito_Eratostenesa takes on a processor that offers `cechy`: the
// fastest this build has that such a processor can run.
Dekoder najszybszy_dekoder(const CechyProcesora& cechy);

// Every way this build has that a processor offering `cechy` can run, the
// fastest first, the plain one last.
std::vector<SposobDekodowania> dekodery(const CechyProcesora& cechy);
