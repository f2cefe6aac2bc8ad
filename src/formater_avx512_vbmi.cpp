// Formatting with AVX-512 VBMI (and BW): sixteen numbers of the range at a
// time, their last four digits found by multiplications in 16-bit lanes,
// and their lines, all of one length within a range, laid out by vpermt2b
// from those digits and the range's text with the line end. Sixteen that
// are not all of the range, and the last few, go the plain way.

#include "formatery_wewnetrzne.h"

#ifdef SITO_AVX

#include "platforma.h"

#include <array>
#include <immintrin.h>
#include <string_view>

#define SITO_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// Sixteen lines are at most 16 * (6 + 4 + 2) bytes: three vectors.
constexpr std::size_t wektory = 3;
using Uklad = std::array<std::array<unsigned char, 64>, wektory>;

// The 64 bytes that lines take the range's text from (bytes 0 to 7) and
// the line end (from byte 8).
constexpr std::array<char, 64> bajty_tekstu(const std::array<char, 8>& tekst, std::string_view koniec)
{
    std::array<char, 64> t{};
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        t.at(i) = tekst.at(i);
    }
    for (std::size_t i = 0; i < koniec.size(); ++i) {
        t.at(8 + i) = koniec.at(i);
    }
    return t;
}

// For each length of the range's text (1 to 6, at index length - 1), where
// each byte of sixteen lines ending in `znaki_konca` characters comes from,
// as vpermt2b reads its index: 0 to 63 the digits (number i's four at 4i),
// 64 on the bytes of bajty_tekstu().
constexpr std::array<Uklad, 6> zbuduj_uklady(std::size_t znaki_konca)
{
    std::array<Uklad, 6> t{};
    for (std::size_t gora = 1; gora <= 6; ++gora) {
        const std::size_t wiersz = gora + 4 + znaki_konca;
        for (std::size_t k = 0; k < 16 * wiersz; ++k) {
            const std::size_t numer = k / wiersz;
            const std::size_t miejsce = k % wiersz;
            std::size_t skad = 0;
            if (miejsce < gora) {
                skad = 64 + miejsce;
            } else if (miejsce < gora + 4) {
                skad = 4 * numer + miejsce - gora;
            } else {
                skad = 64 + 8 + miejsce - gora - 4; // the line end
            }
            t.at(gora - 1).at(k / 64).at(k % 64) = static_cast<unsigned char>(skad);
        }
    }
    return t;
}

// Whether the layouts for line end `koniec`, read as vpermt2b reads them
// from sixteen numbers' digits and a text's bytes, give the sixteen lines:
// the text, the number's four digits and the line end. Checked below for
// both line ends, whichever this system uses. Each byte is compared as
// what it stands for: digit j of number i as 256 + 4i + j, which no
// character is, and the text's bytes as themselves.
constexpr bool daja_wiersze(std::string_view koniec)
{
    const std::array<Uklad, 6> uklady = zbuduj_uklady(koniec.size());
    const std::array<char, 8> tekst = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    const std::array<char, 64> bajty = bajty_tekstu(tekst, koniec);
    for (std::size_t gora = 1; gora <= 6; ++gora) {
        const std::size_t wiersz = gora + 4 + koniec.size();
        for (std::size_t k = 0; k < 16 * wiersz; ++k) {
            const std::size_t numer = k / wiersz;
            const std::size_t miejsce = k % wiersz;
            int ma_byc = 0;
            if (miejsce < gora) {
                ma_byc = static_cast<unsigned char>(tekst.at(miejsce));
            } else if (miejsce < gora + 4) {
                ma_byc = static_cast<int>(256 + 4 * numer + miejsce - gora);
            } else {
                ma_byc = static_cast<unsigned char>(koniec.at(miejsce - gora - 4));
            }
            const unsigned char skad = uklady.at(gora - 1).at(k / 64).at(k % 64);
            const int jest = skad < 64 ? 256 + skad : static_cast<unsigned char>(bajty.at(skad - 64U));
            if (jest != ma_byc) {
                return false;
            }
        }
    }
    return true;
}
// Each line end in a check of its own, each within the steps of compile-time
// evaluation every compiler allows by default.
static_assert(daja_wiersze("\n"));
static_assert(daja_wiersze("\r\n"));

constexpr std::array<Uklad, 6> uklady = zbuduj_uklady(platforma::koniec_wiersza.size());

// The last four digits of each of sixteen numbers below 10000, as
// characters: number i's in bytes 4i to 4i + 3.
SITO_VBMI __m512i cyfry_reszt(__m512i reszty)
{
    // Hundreds and the rest, each below 100, in the 16-bit halves of each
    // lane: r / 100 is (r * 41944) >> 22 for every r below 10000. The
    // constants are 32-bit, so that the upper half of each lane, where r
    // has zeros, is multiplied by zero.
    const __m512i setki = _mm512_srli_epi16(_mm512_mulhi_epu16(reszty, _mm512_set1_epi32(41944)), 6);
    const __m512i reszta = _mm512_sub_epi16(reszty, _mm512_mullo_epi16(setki, _mm512_set1_epi32(100)));
    // (The shift with a mask of every lane: GCC 12 warns of the unmasked
    // one's undefined source.)
    const __m512i pary = _mm512_or_si512(setki, _mm512_maskz_slli_epi32(0xFFFF, reszta, 16));
    // Tens and units of each half, in its two bytes: v / 10 is
    // (v * 6554) >> 16 for every v below 100.
    const __m512i dziesiatki = _mm512_mulhi_epu16(pary, _mm512_set1_epi16(6554));
    const __m512i jednostki = _mm512_sub_epi16(pary, _mm512_mullo_epi16(dziesiatki, _mm512_set1_epi16(10)));
    return _mm512_or_si512(_mm512_or_si512(dziesiatki, _mm512_slli_epi16(jednostki, 8)), _mm512_set1_epi8('0'));
}

} // namespace

SITO_VBMI char* formatuj_avx512_vbmi(char* cel, const int*& od, const int* const do_, Zakres& zakres)
{
    while (do_ - od >= 16) {
        const Uklad& uklad = uklady.at(zakres.dlugosc - 1);
        const std::size_t dlugosc_szesnastu = 16 * (zakres.dlugosc + 4 + platforma::koniec_wiersza.size());
        const bool trzy = dlugosc_szesnastu > 128;
        const __m512i pierwszy = _mm512_loadu_si512(uklad[0].data());
        const __m512i drugi = _mm512_loadu_si512(uklad[1].data());
        const __m512i trzeci = _mm512_loadu_si512(uklad[2].data());
        alignas(64) const std::array<char, 64> tekst = bajty_tekstu(zakres.tekst, platforma::koniec_wiersza);
        const __m512i gora = _mm512_load_si512(tekst.data());
        const __m512i baza = _mm512_set1_epi32(zakres.baza);
        const __m512i dziesiec_tysiecy = _mm512_set1_epi32(10000);
        for (; do_ - od >= 16; od += 16) {
            const __m512i liczby = _mm512_loadu_si512(od);
            const __m512i reszty = _mm512_sub_epi32(liczby, baza);
            // Each at least baza, so that no difference wraps into the range.
            if ((_mm512_cmpge_epi32_mask(liczby, baza) & _mm512_cmplt_epu32_mask(reszty, dziesiec_tysiecy)) != 0xFFFF) {
                break;
            }
            const __m512i cyfry = cyfry_reszt(reszty);
            _mm512_storeu_si512(cel, _mm512_permutex2var_epi8(cyfry, pierwszy, gora));
            _mm512_storeu_si512(cel + 64, _mm512_permutex2var_epi8(cyfry, drugi, gora));
            if (trzy) {
                _mm512_storeu_si512(cel + 128, _mm512_permutex2var_epi8(cyfry, trzeci, gora));
            }
            cel += dlugosc_szesnastu;
        }
        if (do_ - od < 16) {
            break;
        }
        // Sixteen not all of the range: the plain way takes them, and the
        // range with them, unless it stops at a number below 10000.
        const int* const szesnasta = od + 16;
        cel = formatuj_zwykle(cel, od, szesnasta, zakres);
        if (od != szesnasta) {
            return cel;
        }
    }
    return formatuj_zwykle(cel, od, do_, zakres);
}

// Sixteen lines' scratch reaches the end of the last vector written.
static_assert(nadmiar_formatera >= 64);

#endif
