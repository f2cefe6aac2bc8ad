// The pattern pass: the flags of a segment written from the pattern of 2
// to 13 and the tables of 17 to 61, so that the primes up to 61 cost one
// store per word instead of their clears. The whole period is built once;
// a bound short of it builds only the words it reads.

#include "wzorce.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The flags are combined from the pattern and the tables in stretches of
// this many words; each table, and the pattern, repeats its first words
// after its period to cover one, so a stretch reads 13 contiguous runs.
constexpr std::size_t slowa_odcinka = 256;

// The flag words of every small pattern, only read once built. They are
// built only as far as a bound needs: a small bound reads a few of their
// words, and building whole periods would be most of the program's work at
// start.
struct Wzorce {
    // The flags [0, zasieg) are read from them, a stretch at a time.
    std::size_t zasieg;
    std::vector<Slowo> wzorzec;
    std::array<std::vector<Slowo>, pierwsze_tablic.size()> tablice;

    // Words a pattern of period `okres` needs: flags short of a period
    // read its first words as far as they reach, and never wrap; others
    // read a whole period and after it the first words again, as many as a
    // stretch reads, so that a stretch starting anywhere in the period
    // reads contiguous words.
    [[nodiscard]] std::size_t slowa_dla(std::size_t okres) const
    {
        return zasieg < okres ? zasieg : okres + std::min(slowa_odcinka, zasieg);
    }

    // Built a period at a time from each prime's own words, the periods
    // repeated by copying whole runs.
    explicit Wzorce(std::uint64_t slowa)
        : zasieg(std::min<std::uint64_t>(slowa, slowa_wzorca)), wzorzec(slowa_dla(slowa_wzorca), ~Slowo{0})
    {
        // The flags built so far repeat every `okres` words.
        std::size_t okres = 1;
        for (const unsigned p : pierwsze_wzorca) {
            const std::size_t okres_p = p / std::gcd(p, unsigned{bity_slowa});
            const std::vector<Slowo> slowa_p = slowa_wielokrotnosci(p, okres_p);
            const std::size_t nowy_okres = std::lcm(okres, okres_p);
            const std::size_t do_ = std::min(nowy_okres, wzorzec.size());
            powtorz(wzorzec, okres, do_);
            for (std::size_t w = 0; w < do_; w += okres_p) {
                for (std::size_t i = 0; i < okres_p && w + i < do_; ++i) {
                    wzorzec[w + i] &= slowa_p[i];
                }
            }
            okres = nowy_okres;
        }
        powtorz(wzorzec, okres, wzorzec.size());
        for (std::size_t t = 0; t < tablice.size(); ++t) {
            const unsigned p = pierwsze_tablic.at(t);
            std::vector<Slowo>& tablica = tablice.at(t);
            tablica = slowa_wielokrotnosci(p, std::min<std::size_t>(p, zasieg));
            tablica.resize(slowa_dla(p));
            powtorz(tablica, std::min<std::size_t>(p, zasieg), tablica.size());
        }
    }

    // `ile` words with the bits of the multiples of p cleared.
    static std::vector<Slowo> slowa_wielokrotnosci(unsigned p, std::size_t ile)
    {
        std::vector<Slowo> slowa(ile, ~Slowo{0});
        for (std::uint64_t k = 0; k < ile * bity_slowa; k += p) {
            skresl(slowa.data(), k);
        }
        return slowa;
    }

    // Repeats the first `okres` words of `slowa` over its first `do_`,
    // doubling: all that is ready, whole periods, is copied at once.
    static void powtorz(std::vector<Slowo>& slowa, std::size_t okres, std::size_t do_)
    {
        for (std::size_t gotowe = okres; gotowe < do_;) {
            const std::size_t ile = std::min(gotowe, do_ - gotowe);
            std::memcpy(slowa.data() + gotowe, slowa.data(), ile * sizeof(Slowo));
            gotowe += ile;
        }
    }
};

// `ile` words at `cel`, each the AND of the pattern's word and the twelve
// tables' words at the same place. The flags are never within the pattern
// or the tables, which `cel` being restricted tells the compiler: it
// vectorises the loop without checking them for overlap.
void polacz(Slowo* __restrict cel, const Slowo* wz, const std::array<const Slowo*, pierwsze_tablic.size()>& z,
            std::size_t ile)
{
    for (std::size_t i = 0; i < ile; ++i) {
        cel[i] = wz[i] & z[0][i] & z[1][i] & z[2][i] & z[3][i] & z[4][i] & z[5][i] & z[6][i] & z[7][i] & z[8][i] &
                 z[9][i] & z[10][i] & z[11][i];
    }
}

// The pattern and all twelve tables in one pass, one store per word.
void wpisz_w_jednym_przebiegu(const Wzorce& w, Slowo* a, std::uint64_t od, std::size_t ile)
{
    std::size_t przesuniecie_wzorca = od % slowa_wzorca;
    std::array<std::size_t, pierwsze_tablic.size()> przesuniecia{};
    for (std::size_t t = 0; t < przesuniecia.size(); ++t) {
        przesuniecia.at(t) = od % pierwsze_tablic.at(t);
    }
    for (std::size_t o = 0; o < ile; o += slowa_odcinka) {
        const Slowo* const wz = w.wzorzec.data() + przesuniecie_wzorca;
        przesuniecie_wzorca = (przesuniecie_wzorca + slowa_odcinka) % slowa_wzorca;
        std::array<const Slowo*, pierwsze_tablic.size()> z{};
        for (std::size_t t = 0; t < z.size(); ++t) {
            z.at(t) = w.tablice.at(t).data() + przesuniecia.at(t);
            przesuniecia.at(t) = (przesuniecia.at(t) + slowa_odcinka) % pierwsze_tablic.at(t);
        }
        // A whole stretch with its length known to the compiler.
        if (ile - o >= slowa_odcinka) {
            polacz(a + o, wz, z, slowa_odcinka);
        } else {
            polacz(a + o, wz, z, ile - o);
        }
    }
}

// The whole period, which every bound that reaches it shares: built once,
// on first use, as a static is, safe for sieves on several threads.
const Wzorce& caly_okres()
{
    static const Wzorce caly(slowa_wzorca);
    return caly;
}

} // namespace

void zbuduj_wzorce()
{
    (void)caly_okres();
}

void wpisz_wzorce(Slowo* a, std::uint64_t od, std::size_t ile)
{
    if (od + ile < slowa_wzorca) {
        // Flags short of one period take patterns built that far for them
        // alone.
        wpisz_w_jednym_przebiegu(Wzorce(od + ile), a, od, ile);
    } else {
        wpisz_w_jednym_przebiegu(caly_okres(), a, od, ile);
    }
    if (od == 0 && ile > 0) {
        // The pass cleared the primes of the patterns themselves and kept
        // 1; all of them lie in the first word.
        a[0] &= ~Slowo{0b11};
        for (const unsigned p : pierwsze_wzorca) {
            a[0] |= Slowo{1} << p;
        }
        for (const unsigned p : pierwsze_tablic) {
            a[0] |= Slowo{1} << p;
        }
    }
}
