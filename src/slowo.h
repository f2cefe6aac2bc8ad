// The sieve's flags: one bit per number, 64 to a word, bit k of word w
// standing for 64w + k; and clearing one of them.
#pragma once

#include <cstdint>

using Slowo = std::uint64_t;
inline constexpr std::uint64_t bity_slowa = 64;

// Clears the flag of number k. Compilers make of this a load, a bit reset
// and a store; writing the x86-64 btr out by hand measured no faster
// (doc/benchmarks.md, "What was tried and dropped").
inline void skresl(Slowo* a, std::uint64_t k)
{
    a[k / bity_slowa] &= ~(Slowo{1} << (k % bity_slowa));
}
