// Turning set flag bits into the numbers they stand for: a plain way that
// runs everywhere, and faster ways for processors that offer them.
#pragma once

#include "sposoby.h"

#include <cstddef>
#include <cstdint>

// Writes at `cel`, in order, the numbers whose bits are set in `ile` words
// at `slowa` (bit k of word w stands for baza + 64w + k), and returns their
// end. May write scratch entries up to `zapas_dekodera` past it.
using Dekoder = int* (*)(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel);

inline constexpr std::size_t zapas_dekodera = 16;

// Every way this processor can run, the plain one first, the fastest last,
// listed once, when first asked for.
using Dekodery = ListaSposobow<Dekoder, 4>;
const Dekodery& dekodery();
