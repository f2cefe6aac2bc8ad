// The multiples of the primes up to 61, cleared from the flags a word at a
// time by periodic patterns rather than prime by prime.
#pragma once

#include "slowo.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Numbers coprime to 2, 3, 5, 7, 11 and 13 repeat with period 30030; as
// words of 64 flags one pattern of 15015 words (lcm(30030, 64) bits).
inline constexpr std::array<unsigned, 6> pierwsze_wzorca = {2, 3, 5, 7, 11, 13};
inline constexpr std::size_t slowa_wzorca = std::size_t{2} * 3 * 5 * 7 * 11 * 13 / 2;

// The next primes, 17 to 61, each have a table of their own: p words hold
// exactly 64 periods of p, so word w of the flags takes word w mod p of the
// table.
inline constexpr std::array<unsigned, 12> pierwsze_tablic = {17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

// Builds now the whole period that the bounds reaching it share, which is
// otherwise built at its first use: a thread that starts sieving then takes
// no memory.
void zbuduj_wzorce();

// Writes at `a` words [od, od + ile) of the flags with 0, 1 and the
// multiples of the primes up to 61 (but those primes) cleared.
void wpisz_wzorce(Slowo* a, std::uint64_t od, std::size_t ile);
