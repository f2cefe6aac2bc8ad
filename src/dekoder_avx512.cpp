// Decoding with AVX-512F: sixteen bits of a word at a time are a mask that
// packs sixteen lanes of consecutive numbers with vpcompressd; all sixteen
// lanes are stored and the write position moves on by the mask's count.

#include "dekodery_wewnetrzne.h"

#ifdef SITO_AVX

#include <bit>
#include <immintrin.h>

__attribute__((target("avx512f,popcnt"))) int* dekoduj_avx512(const std::uint64_t* slowa, std::size_t ile,
                                                              std::uint32_t baza, int* cel)
{
    const __m512i kolejne = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (std::size_t w = 0; w < ile; ++w, baza += 64) {
        const std::uint64_t slowo = slowa[w];
        for (unsigned c = 0; c < 64; c += 16) {
            const auto maska = static_cast<__mmask16>(slowo >> c);
            const __m512i liczby = _mm512_add_epi32(kolejne, _mm512_set1_epi32(static_cast<int>(baza + c)));
            _mm512_storeu_si512(cel, _mm512_maskz_compress_epi32(maska, liczby));
            cel += std::popcount(static_cast<unsigned>(maska));
        }
    }
    return cel;
}

#endif
