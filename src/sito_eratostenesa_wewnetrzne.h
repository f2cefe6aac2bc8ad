// The sieve's inside, for its own source, its tests and its benchmarks: the
// sizes it works in, and the sieve with a chosen way of collecting, so that
// every way the processor offers can be checked, and timed, through the
// whole sieve.
#pragma once

#include "dekodowanie_bitow.h"
#include "platforma.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The flags are sieved one segment at a time, and the segment's primes are
// collected while it is still in the second-level cache.
inline constexpr std::size_t slowa_segmentu = 16384; // 128 KiB, 1048576 numbers

// Sieving primes below this clear their multiples one first-level-cache
// block of the segment at a time; each makes at least eight turns of the
// wheel in a block. The others, with few multiples in a block, go over the
// whole segment at once.
inline constexpr std::uint32_t granica_malych = 1024;
inline constexpr std::size_t slowa_bloku = 4096; // 32 KiB, 262144 numbers

// The segment's flags are decoded this many words at a time, into a buffer
// taken with the list, before the first segment.
inline constexpr std::size_t slowa_zbierania = 256;

// On several threads each takes this many segments at a time into flags of
// its own, its sieving primes set anew at their start (a division each),
// and the threads put their primes into the list in the numbers' order.
inline constexpr std::size_t segmenty_kawalka = 4; // 4194304 numbers

// Starts `praca(dane)` on `watek`; false where it cannot be had.
using UruchomWatek = bool (*)(platforma::Watek& watek, platforma::Watek::Praca praca, void* dane);
bool uruchom_watek(platforma::Watek& watek, platforma::Watek::Praca praca, void* dane);

// How the sieve shares out its work.
struct Podzial {
    // Threads in all, the calling one included; no more are used than
    // there are pieces of work.
    unsigned watki = 1;
    // Segments a thread takes at a time, at most, where there are several.
    std::size_t segmenty = segmenty_kawalka;
    // Segments there must be for each thread: fewer leave less work than
    // starting a thread costs. Measured: two threads took 1.14 of one's
    // time at 5000000 (5 segments), 0.79 at 10^8 (AMD EPYC).
    std::size_t najmniej = 8;
    // How each thread beyond the calling one is started. One that cannot
    // be leaves its share to the others: never a failure.
    UruchomWatek uruchom = uruchom_watek;
};

// What Sito_Eratostenesa(n) returns, with `dekoder` doing the collecting,
// its work shared out as `podzial` says.
std::vector<int> sito_z_dekoderem(int n, Dekoder dekoder, const Podzial& podzial = {});
