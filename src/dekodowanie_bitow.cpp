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

bool ma_avx512()
{
    __builtin_cpu_init();
    return static_cast<bool>(__builtin_cpu_supports("avx512f"));
}
#endif

struct Dekodery {
    std::array<SposobDekodowania, 2> sposoby{};
    std::size_t ile = 0;

    Dekodery()
    {
        sposoby.at(ile++) = {"zwykly", dekoduj_zwykle};
#ifdef SITO_AVX512
        if (ma_avx512()) {
            sposoby.at(ile++) = {"avx512", dekoduj_avx512};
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
