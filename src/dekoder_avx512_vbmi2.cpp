// Decoding with AVX-512 VBMI2 (and BW, VBMI, BMI2): where a pair of words
// has only odd numbers set, as all but the first do, pext gathers their 64
// odd bits into one mask and one vpcompressb packs the positions as bytes,
// vpermb widens sixteen of them to 32-bit lanes; other words go one at a
// time the same way.

#include "dekodery_wewnetrzne.h"

#ifdef SITO_AVX

#include <bit>
#include <immintrin.h>

#define SITO_VBMI2 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

namespace {

// Writes at `cel` the numbers podstawa + b for the first sixteen byte
// lanes b of `bajty`: vpermb widens byte i to the low byte of lane i.
SITO_VBMI2 void zapisz_szesnascie(__m512i bajty, std::uint32_t podstawa, int* cel)
{
    const __m512i rozstaw = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i liczby = _mm512_maskz_permutexvar_epi8(0x1111111111111111, rozstaw, bajty);
    _mm512_storeu_si512(cel, _mm512_add_epi32(liczby, _mm512_set1_epi32(static_cast<int>(podstawa))));
}

// Clears the lowest sixteen set bits of `maska`.
constexpr std::uint64_t bez_szesnastu(std::uint64_t maska)
{
    for (int k = 0; k < 16; ++k) {
        maska &= maska - 1;
    }
    return maska;
}

// Writes at `cel` the numbers whose bits are set in `maska`, bit i standing
// for baza + krok * i + od, with `pozycje` holding krok * i + od in byte i;
// returns their end. vpcompressb packs the positions of the first sixteen;
// more than sixteen (only among small numbers) write the rest one by one.
SITO_VBMI2 int* zapisz_maske(std::uint64_t maska, __m512i pozycje, std::uint32_t baza, std::uint32_t krok,
                             std::uint32_t od, int* cel)
{
    zapisz_szesnascie(_mm512_maskz_compress_epi8(maska, pozycje), baza, cel);
    const int liczba_bitow = std::popcount(maska);
    if (liczba_bitow > 16) {
        std::uint64_t reszta = bez_szesnastu(maska);
        for (int k = 16; reszta != 0; ++k, reszta &= reszta - 1) {
            cel[k] = static_cast<int>(baza + krok * static_cast<std::uint32_t>(std::countr_zero(reszta)) + od);
        }
    }
    return cel + liczba_bitow;
}

// One word: its bit positions, as 64 byte lanes, packed by the word.
SITO_VBMI2 int* dekoduj_slowo_vbmi2(std::uint64_t slowo, std::uint32_t baza, int* cel)
{
    const __m512i pozycje =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return zapisz_maske(slowo, pozycje, baza, 1, 0, cel);
}

} // namespace

// Two words at a time where, as everywhere but at 2, only odd numbers have
// their bits set: pext takes the 64 odd bits of the two words into one
// mask, and one vpcompressb packs their positions 1, 3, ..., 127. Any other
// pair goes a word at a time.
SITO_VBMI2 int* dekoduj_avx512_vbmi2(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel)
{
    constexpr std::uint64_t nieparzyste = 0xAAAAAAAAAAAAAAAA;
    const __m512i pozycje_nieparzyste =
        _mm512_set_epi8(127, 125, 123, 121, 119, 117, 115, 113, 111, 109, 107, 105, 103, 101, 99, 97, 95, 93, 91, 89,
                        87, 85, 83, 81, 79, 77, 75, 73, 71, 69, 67, 65, 63, 61, 59, 57, 55, 53, 51, 49, 47, 45, 43, 41,
                        39, 37, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
    std::size_t w = 0;
    for (; w + 2 <= ile; w += 2, baza += 128) {
        const std::uint64_t pierwsze = slowa[w];
        const std::uint64_t drugie = slowa[w + 1];
        if (((pierwsze | drugie) & ~nieparzyste) != 0) {
            cel = dekoduj_slowo_vbmi2(pierwsze, baza, cel);
            cel = dekoduj_slowo_vbmi2(drugie, baza + 64, cel);
            continue;
        }
        const std::uint64_t maska = _pext_u64(pierwsze, nieparzyste) | (_pext_u64(drugie, nieparzyste) << 32);
        cel = zapisz_maske(maska, pozycje_nieparzyste, baza, 2, 1, cel);
    }
    if (w < ile) {
        cel = dekoduj_slowo_vbmi2(slowa[w], baza, cel);
    }
    return cel;
}

#endif
