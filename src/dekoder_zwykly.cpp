// The plain way of decoding, for every processor: eight numbers a word
// written at once, whatever the word holds, and the write position moved on
// by its count of set bits. On x86-64 also compiled with the popcnt
// instruction.

#include "dekodery_wewnetrzne.h"

#include <bit>

namespace {

// Eight numbers a word at once, as most words hold fewer: no branch to
// mispredict. The sums are unsigned, as near the top bound the scratch ones
// pass the int range.
SITO_WSTAW inline int* dekoduj_zwykle_w(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel)
{
    for (std::size_t w = 0; w < ile; ++w, baza += 64) {
        std::uint64_t slowo = slowa[w];
        const int liczba_bitow = std::popcount(slowo);
        for (int k = 0; k < 8; ++k) {
            cel[k] = static_cast<int>(baza + static_cast<std::uint32_t>(std::countr_zero(slowo)));
            slowo &= slowo - 1;
        }
        if (liczba_bitow > 8) {
            cel += 8;
            for (; slowo != 0; slowo &= slowo - 1) {
                *cel++ = static_cast<int>(baza + static_cast<std::uint32_t>(std::countr_zero(slowo)));
            }
        } else {
            cel += liczba_bitow;
        }
    }
    return cel;
}

} // namespace

int* dekoduj_zwykle(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel)
{
    return dekoduj_zwykle_w(slowa, ile, baza, cel);
}

#ifdef SITO_X86_64
__attribute__((target("popcnt"))) int* dekoduj_zwykle_popcnt(const std::uint64_t* slowa, std::size_t ile,
                                                             std::uint32_t baza, int* cel)
{
    return dekoduj_zwykle_w(slowa, ile, baza, cel);
}
#endif
