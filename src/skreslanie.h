// The sieve's flags: one bit per number, 64 to a word, bit k of word w
// standing for 64w + k; and clearing one of them.
#pragma once

#include <cstdint>

using Slowo = std::uint64_t;
inline constexpr std::uint64_t bity_slowa = 64;

// Clears the flag of number k. On x86-64 the word is loaded, the bit reset
// with btr (which takes the bit number mod 64 itself) and the word stored:
// fewer instructions than any form the compilers make of the shift or of a
// looked-up mask; clears in the first-level cache took about 0.6 of the
// time on an Intel(R) Xeon(R) Processor (family 6 model 167). The three
// are written out so that load and store address the word directly: given
// only the btr, the compilers put its address in a register first, one
// instruction more a clear (the sieve 3 % slower on that processor).
// Elsewhere the word is ANDed with the shifted mask.
// NOLINTNEXTLINE(readability-non-const-parameter): written through the asm
inline void skresl(Slowo* a, std::uint64_t k)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    Slowo& slowo = a[k / bity_slowa];
    Slowo w = 0;
    asm("movq %[slowo], %[w]\n\t"
        "btrq %[k], %[w]\n\t"
        "movq %[w], %[slowo]"
        : [slowo] "+m"(slowo), [w] "=&r"(w)
        : [k] "r"(k)
        : "cc");
#else
    a[k / bity_slowa] &= ~(Slowo{1} << (k % bity_slowa));
#endif
}
