// The ways of decoding flags into numbers, one file each: the plain one
// (dekoder_zwykly.cpp), AVX-512F (dekoder_avx512.cpp) and AVX-512 VBMI2
// (dekoder_avx512_vbmi2.cpp). Each does what the Dekoder type promises;
// dekodowanie_bitow.cpp chooses among them.
#pragma once

#include "dekodowanie_bitow.h"
#include "zestawy_instrukcji.h"

#include <cstddef>
#include <cstdint>

int* dekoduj_zwykle(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel);

#ifdef SITO_X86_64
// The plain way, counting bits with the popcnt instruction.
int* dekoduj_zwykle_popcnt(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel);
#endif

#ifdef SITO_AVX
// Need AVX-512F and popcnt.
int* dekoduj_avx512(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel);

// Need what CechyProcesora::avx512_vbmi2 stands for, and popcnt.
int* dekoduj_avx512_vbmi2(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel);
#endif
