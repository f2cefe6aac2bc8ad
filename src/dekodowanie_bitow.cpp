#include "dekodowanie_bitow.h"

#include <array>
#include <bit>

// The AVX-512 way is compiled where the compiler can target it on its own
// (GCC and Clang on x86-64) and used only where the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SITO_AVX512
#include <immintrin.h>
#endif

// Where the loader can pick one of two builds (x86-64 ELF), the plain way is
// also compiled with the popcount instruction, used where it exists.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define SITO_Z_POPCNT_I_BEZ __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef SITO_Z_POPCNT_I_BEZ
#define SITO_Z_POPCNT_I_BEZ
#endif

namespace {

// Eight numbers a word at once, as most words hold fewer: no branch to
// mispredict. The sums are unsigned, as near the top bound the scratch ones
// pass the int range.
SITO_Z_POPCNT_I_BEZ
int* dekoduj_zwykle(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel)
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

#ifdef SITO_AVX512
// Sixteen bits at a time: the numbers they stand for, as sixteen lanes,
// are packed by the bits as a mask, and all sixteen lanes are stored.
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

// A whole word at a time: the bit positions, as 64 byte lanes, are packed
// by the word with vpcompressb, and the first sixteen widened to numbers
// (vpermb) and stored. A word with more than sixteen primes (only among small
// numbers) writes the rest one by one.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) int*
dekoduj_avx512_vbmi2(const std::uint64_t* slowa, std::size_t ile, std::uint32_t baza, int* cel)
{
    const __m512i pozycje =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i rozstaw = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (std::size_t w = 0; w < ile; ++w, baza += 64) {
        const std::uint64_t slowo = slowa[w];
        const __m512i bity = _mm512_maskz_compress_epi8(slowo, pozycje);
        // Byte i to the low byte of lane i, the others zero: one vpermb.
        const __m512i numery = _mm512_maskz_permutexvar_epi8(0x1111111111111111, rozstaw, bity);
        _mm512_storeu_si512(cel, _mm512_add_epi32(numery, _mm512_set1_epi32(static_cast<int>(baza))));
        const int liczba_bitow = std::popcount(slowo);
        if (liczba_bitow > 16) {
            std::uint64_t reszta = slowo;
            for (int k = 0; k < 16; ++k) {
                reszta &= reszta - 1;
            }
            for (int k = 16; reszta != 0; ++k, reszta &= reszta - 1) {
                cel[k] = static_cast<int>(baza + static_cast<std::uint32_t>(std::countr_zero(reszta)));
            }
        }
        cel += liczba_bitow;
    }
    return cel;
}

bool ma_avx512()
{
    __builtin_cpu_init();
    return static_cast<bool>(__builtin_cpu_supports("avx512f"));
}

bool ma_avx512_vbmi2()
{
    __builtin_cpu_init();
    return ma_avx512() && static_cast<bool>(__builtin_cpu_supports("avx512bw")) &&
           static_cast<bool>(__builtin_cpu_supports("avx512vbmi")) &&
           static_cast<bool>(__builtin_cpu_supports("avx512vbmi2"));
}
#endif

struct Dekodery {
    std::array<SposobDekodowania, 3> sposoby{};
    std::size_t ile = 0;

    // From the slowest to the fastest.
    Dekodery()
    {
        sposoby.at(ile++) = {"zwykly", dekoduj_zwykle};
#ifdef SITO_AVX512
        if (ma_avx512()) {
            sposoby.at(ile++) = {"avx512", dekoduj_avx512};
        }
        if (ma_avx512_vbmi2()) {
            sposoby.at(ile++) = {"avx512_vbmi2", dekoduj_avx512_vbmi2};
        }
#endif
    }
};

const Dekodery& dekodery()
{
    static const Dekodery d;
    return d;
}

} // namespace

std::span<const SposobDekodowania> dostepne_dekodery()
{
    const Dekodery& d = dekodery();
    return {d.sposoby.data(), d.ile};
}

Dekoder najlepszy_dekoder()
{
    return dostepne_dekodery().back().dekoder;
}
