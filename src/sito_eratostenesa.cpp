#include "sito_eratostenesa.h"

#include "dekodowanie_bitow.h"
#include "oszacowanie_pi.h"
#include "platforma.h"
#include "sito_z_dekoderem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// How it works, and what it costs, is told in doc/sieve.md.

namespace {

using Slowo = std::uint64_t;
constexpr std::uint64_t bity_slowa = 64;

// The flags are sieved one segment at a time, and the segment's primes are
// collected while it is still in the second-level cache.
constexpr std::size_t slowa_segmentu = 16384; // 128 KiB, 1048576 numbers

// Numbers coprime to 2, 3, 5, 7, 11 and 13 repeat with period 30030; as
// words of 64 flags the pattern repeats every 15015 words (lcm(30030, 64)
// bits), and is read as the segment's starting words.
constexpr std::array<unsigned, 6> pierwsze_wzorca = {2, 3, 5, 7, 11, 13};
constexpr std::size_t slowa_wzorca = std::size_t{2} * 3 * 5 * 7 * 11 * 13 / 2;

// The next primes, 17 to 61, each have a table of their own: p words hold
// exactly 64 periods of p, so word w of the flags takes word w mod p of the
// table. A segment is combined with the tables in stretches of this many
// words; each table, and the pattern, repeats its first words after the
// period to cover one.
constexpr std::array<unsigned, 12> pierwsze_tablic = {17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};
constexpr std::size_t slowa_odcinka = 256;

// The list's pages are asked for this many entries at a time (4 MiB),
// when fewer than zapas_listy (more than a segment's primes) are left.
constexpr std::size_t krok_listy = std::size_t{1} << 20;
constexpr std::size_t zapas_listy = std::size_t{1} << 18;

// Every number coprime to 30 is 30q + r for one of these r. Sieving primes
// from 67 up clear only the multiples p * k with such k, in this order.
constexpr std::array<unsigned, 8> reszty_kola = {1, 7, 11, 13, 17, 19, 23, 29};
constexpr std::array<unsigned, 8> kroki_kola = {6, 4, 2, 4, 2, 4, 6, 2};

// Sieving primes below this clear their multiples one first-level-cache
// block of the segment at a time; each makes at least eight turns of the
// wheel in a block. The others, with few multiples in a block, go over the
// whole segment at once.
constexpr std::uint32_t granica_malych = 1024;
constexpr std::size_t slowa_bloku = 4096; // 32 KiB, 262144 numbers

// Clears the flag of number k. On x86-64 the word is loaded, the bit reset
// with btr (which takes the bit number mod 64 itself) and the word stored:
// fewer instructions than any form the compilers make of the shift or the
// mask, and clears in the first-level cache take about 0.6 of the time.
inline void skresl(Slowo* a, std::uint64_t k)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    Slowo w = a[k / bity_slowa];
    asm("btrq %1, %0" : "+r"(w) : "r"(k) : "cc");
    a[k / bity_slowa] = w;
#else
    // Elsewhere each flag's mask is looked up rather than shifted.
    static constexpr std::array<Slowo, bity_slowa> maski = [] {
        std::array<Slowo, bity_slowa> m{};
        for (std::size_t b = 0; b < m.size(); ++b) {
            m.at(b) = ~(Slowo{1} << b);
        }
        return m;
    }();
    a[k / bity_slowa] &= maski[k % bity_slowa]; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
#endif
}

// The flag words of every small pattern, built once and only read afterwards.
struct Wzorce {
    std::vector<Slowo> wzorzec;
    std::array<std::vector<Slowo>, pierwsze_tablic.size()> tablice;

    // Built from each prime's own words, p of them, and not bit by bit over
    // the whole period: the program starts at once for small bounds.
    Wzorce() : wzorzec(slowa_wzorca + slowa_odcinka, ~Slowo{0})
    {
        for (const unsigned p : pierwsze_wzorca) {
            const std::vector<Slowo> slowa_p = slowa_wielokrotnosci(p, p);
            for (std::size_t w = 0, i = 0; w < wzorzec.size(); ++w, i = i + 1 == p ? 0 : i + 1) {
                wzorzec[w] &= slowa_p[i];
            }
        }
        for (std::size_t t = 0; t < tablice.size(); ++t) {
            const unsigned p = pierwsze_tablic.at(t);
            tablice.at(t) = slowa_wielokrotnosci(p, p + slowa_odcinka);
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
};

const Wzorce& wzorce()
{
    static const Wzorce w;
    return w;
}

// A prime that clears its multiples: the next multiple to clear and where
// its cofactor stands on the wheel.
struct Wysiewana {
    std::uint32_t p;
    std::uint32_t kolo; // index into reszty_kola of k, for the multiple p * k
    std::uint64_t nastepna;
};

// The primes from 67 up to r (r <= 46340), each starting at p * p: a smaller
// multiple p * k has a prime factor k or smaller and is cleared by it.
std::vector<Wysiewana> wysiewane_pierwsze(unsigned r)
{
    std::vector<char> zlozona(std::size_t{r} + 1, 0);
    std::vector<Wysiewana> pierwsze;
    for (unsigned i = 2; i <= r; ++i) {
        if (zlozona[i] != 0) {
            continue;
        }
        if (i > pierwsze_tablic.back()) {
            const auto kolo = static_cast<std::uint32_t>(std::find(reszty_kola.begin(), reszty_kola.end(), i % 30) -
                                                         reszty_kola.begin());
            pierwsze.push_back({i, kolo, std::uint64_t{i} * i});
        }
        for (unsigned j = i * i; j <= r; j += i) {
            zlozona[j] = 1;
        }
    }
    return pierwsze;
}

// Where the loader can pick one of several builds (x86-64 ELF), the
// patterns are also combined with AVX2 and AVX-512 vectors where those
// exist.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define SITO_WEKTOROWO __attribute__((target_clones("avx512f", "avx2", "default")))
#endif
#endif
#ifndef SITO_WEKTOROWO
#define SITO_WEKTOROWO
#endif

// Words [od, od + ile) of the flags, with the multiples of the primes up to
// 61 cleared, written at `a`: the pattern and all twelve tables in one
// pass, one store per word.
SITO_WEKTOROWO
void wpisz_wzorce(Slowo* a, std::uint64_t od, std::size_t ile)
{
    const Wzorce& w = wzorce();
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
        // Combined into a local stretch first: no pointer of the tables can
        // point into it, so the compiler vectorises the loop without checks.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): written whole below
        std::array<Slowo, slowa_odcinka> odcinek;
        Slowo* const iloczyn = odcinek.data();
        for (std::size_t i = 0; i < odcinek.size(); ++i) {
            iloczyn[i] = wz[i] & z[0][i] & z[1][i] & z[2][i] & z[3][i] & z[4][i] & z[5][i] & z[6][i] & z[7][i] &
                         z[8][i] & z[9][i] & z[10][i] & z[11][i];
        }
        std::memcpy(a + o, odcinek.data(), std::min(slowa_odcinka, ile - o) * sizeof(Slowo));
    }
}

// Clears, in the segment of numbers [poczatek, koniec) held at `a`, the
// multiples of each sieving prime, and moves each on to its first multiple
// past the segment.
void wysiej(Slowo* a, std::uint64_t poczatek, std::uint64_t koniec, std::vector<Wysiewana>& pierwsze)
{
    for (Wysiewana& s : pierwsze) {
        if (s.nastepna >= koniec) {
            continue;
        }
        const std::uint64_t p = s.p;
        std::uint64_t j = s.nastepna - poczatek;
        const std::uint64_t dlugosc = koniec - poczatek;
        unsigned kolo = s.kolo;
        // Up to the start of a turn of the wheel (k = 1 mod 30) ...
        while (kolo != 0 && j < dlugosc) {
            skresl(a, j);
            j += p * kroki_kola[kolo]; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
            kolo = (kolo + 1) % 8;
        }
        // ... whole turns of eight multiples, 30p apart ...
        if (kolo == 0) {
            for (; j + 28 * p < dlugosc; j += 30 * p) {
                skresl(a, j);
                skresl(a, j + 6 * p);
                skresl(a, j + 10 * p);
                skresl(a, j + 12 * p);
                skresl(a, j + 16 * p);
                skresl(a, j + 18 * p);
                skresl(a, j + 22 * p);
                skresl(a, j + 28 * p);
            }
        }
        // ... and the rest of the segment.
        while (j < dlugosc) {
            skresl(a, j);
            j += p * kroki_kola[kolo]; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
            kolo = (kolo + 1) % 8;
        }
        s.nastepna = poczatek + j;
        s.kolo = kolo;
    }
}

// A sieving prime from granica_malych up, and its next multiple as an
// offset from the start of the segment being sieved.
struct DuzaPierwsza {
    std::uint32_t p;
    std::uint32_t j;
};

// The large sieving primes step over a wheel of 210 = 2 * 3 * 5 * 7: the
// multiples p * k for the 48 k in 210 coprime to it. The multiples of 7
// too are left to the pattern, 14 % fewer clears than with the wheel of 30.
constexpr std::uint32_t obwod_kola = 210;
constexpr std::size_t miejsca_kola = 48;
constexpr std::array<std::uint32_t, miejsca_kola> reszty_duzego_kola = [] {
    std::array<std::uint32_t, miejsca_kola> r{};
    std::size_t ile = 0;
    for (std::uint32_t k = 1; k < obwod_kola; ++k) {
        if (k % 2 != 0 && k % 3 != 0 && k % 5 != 0 && k % 7 != 0) {
            r.at(ile++) = k;
        }
    }
    return r;
}();
// From each place to the next, the last back round to 1 + 210.
constexpr std::array<std::uint32_t, miejsca_kola> kroki_duzego_kola = [] {
    std::array<std::uint32_t, miejsca_kola> d{};
    for (std::size_t m = 0; m < miejsca_kola; ++m) {
        const std::uint32_t nastepna =
            m + 1 < miejsca_kola ? reszty_duzego_kola.at(m + 1) : reszty_duzego_kola.at(0) + obwod_kola;
        d.at(m) = nastepna - reszty_duzego_kola.at(m);
    }
    return d;
}();
// The place of each residue coprime to 210.
constexpr std::array<std::uint8_t, obwod_kola> miejsce_na_kole = [] {
    std::array<std::uint8_t, obwod_kola> m{};
    for (std::size_t k = 0; k < miejsca_kola; ++k) {
        m.at(reszty_duzego_kola.at(k)) = static_cast<std::uint8_t>(k);
    }
    return m;
}();

// The large sieving primes: few multiples in a segment each, so what costs
// is getting in and out of the loop. They are kept in 48 lists by the place
// on the wheel of their next multiple; all the primes of one list enter
// the unrolled turn at the same place, which the processor then predicts,
// and each clears with a bound check at every multiple (only the last
// check is mispredicted), and goes to the list of the place where it
// stopped.
class DuzePierwsze {
public:
    // `czekajace` in increasing order; each joins the lists when the
    // segment of its first multiple, p * p, comes.
    explicit DuzePierwsze(std::vector<Wysiewana> czekajace) : czekajace_(std::move(czekajace)) {}

    // Clears their multiples in the segment of numbers [poczatek, koniec)
    // held at `a`, which follows the last one sieved.
    void wysiej(Slowo* a, std::uint64_t poczatek, std::uint64_t koniec)
    {
        for (; nastepna_czekajaca_ < czekajace_.size() && czekajace_[nastepna_czekajaca_].nastepna < koniec;
             ++nastepna_czekajaca_) {
            const Wysiewana& s = czekajace_[nastepna_czekajaca_];
            // The first multiple is p * p, so its k is p.
            listy_.at(miejsce_na_kole.at(s.p % obwod_kola))
                .push_back({s.p, static_cast<std::uint32_t>(s.nastepna - poczatek)});
        }
        for (std::vector<DuzaPierwsza>& lista : nowe_listy_) {
            lista.clear();
        }
        const std::uint64_t dlugosc = koniec - poczatek;
        [&]<std::size_t... Miejsce>(std::index_sequence<Miejsce...>)
        {
            (wysiej_liste<Miejsce>(a, dlugosc), ...);
        }
        (std::make_index_sequence<miejsca_kola>{});
        std::swap(listy_, nowe_listy_);
    }

private:
    template <std::size_t Miejsce> void wysiej_liste(Slowo* a, std::uint64_t dlugosc)
    {
        for (const DuzaPierwsza d : listy_[Miejsce]) {
            // Worked on in 64 bits: no zero extension before each clear.
            const std::uint64_t p = d.p;
            std::uint64_t j = d.j;
            std::size_t stop = 0;
            // One turn of the wheel from Miejsce, unrolled: clear and step
            // while inside the segment, else note the place and stop.
            const auto obrot = [&]<std::size_t... K>(std::index_sequence<K...>)
            {
                return ((j < dlugosc ? (skresl(a, j), j += kroki_duzego_kola[(Miejsce + K) % miejsca_kola] * p, true)
                                     : (stop = (Miejsce + K) % miejsca_kola, false)) &&
                        ...);
            };
            while (obrot(std::make_index_sequence<miejsca_kola>{})) {
            }
            nowe_listy_.at(stop).push_back({d.p, static_cast<std::uint32_t>(j - dlugosc)});
        }
    }

    std::vector<Wysiewana> czekajace_;
    std::size_t nastepna_czekajaca_ = 0;
    std::array<std::vector<DuzaPierwsza>, miejsca_kola> listy_;
    std::array<std::vector<DuzaPierwsza>, miejsca_kola> nowe_listy_;
};

// Appends to `wynik` the numbers whose flags are set in the segment.
void zbierz(const Slowo* a, std::size_t ile, std::uint64_t pierwsze_slowo, std::vector<int>& wynik, Dekoder dekoder)
{
    // Decoded a stretch at a time into a buffer with room for the overrun;
    // it is filled before it is read, so it is left uninitialised.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
    std::array<int, slowa_odcinka * bity_slowa + zapas_dekodera> bufor;
    for (std::size_t o = 0; o < ile; o += slowa_odcinka) {
        const std::size_t kawalek = std::min(slowa_odcinka, ile - o);
        const auto baza = static_cast<std::uint32_t>((pierwsze_slowo + o) * bity_slowa);
        int* const koniec = dekoder(a + o, kawalek, baza, bufor.data());
        wynik.insert(wynik.end(), bufor.data(), koniec);
    }
}

} // namespace

std::vector<int> sito_z_dekoderem(int n, Dekoder dekoder)
{
    if (n <= 1) {
        return {};
    }

    // One flag per number 0..n; n + 1 and the flag indices may exceed the
    // int range, so they are kept in wider types.
    const std::uint64_t liczba_flag = static_cast<std::uint64_t>(n) + 1;
    const std::uint64_t liczba_slow = (liczba_flag + bity_slowa - 1) / bity_slowa;

    // Every composite up to n has a prime factor not above the square root.
    const auto r = static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
    std::vector<Wysiewana> pierwsze = wysiewane_pierwsze(r);
    const auto pierwsza_duza =
        std::partition_point(pierwsze.begin(), pierwsze.end(), [](const Wysiewana& s) { return s.p < granica_malych; });
    DuzePierwsze duze(std::vector<Wysiewana>(pierwsza_duza, pierwsze.end()));
    pierwsze.erase(pierwsza_duza, pierwsze.end());
    std::vector<Wysiewana>& male = pierwsze;

    // Sized once from a bound on the count, so the list never reallocates.
    std::vector<int> wynik;
    wynik.reserve(gorne_oszacowanie_pi(n));
    // The list's pages are asked for ahead of the primes, a few MiB in one
    // call, rather than taken in a fault each as they are first written.
    std::size_t zajete = 0;

    std::vector<Slowo> a(std::min<std::uint64_t>(slowa_segmentu, liczba_slow));
    for (std::uint64_t od = 0; od < liczba_slow; od += slowa_segmentu) {
        const std::size_t ile = std::min<std::uint64_t>(slowa_segmentu, liczba_slow - od);
        wpisz_wzorce(a.data(), od, ile);
        if (od == 0) {
            // The patterns cleared their own primes and kept 1; all are
            // below 64.
            a[0] &= ~Slowo{0b11};
            for (const unsigned p : pierwsze_wzorca) {
                a[0] |= Slowo{1} << p;
            }
            for (const unsigned p : pierwsze_tablic) {
                a[0] |= Slowo{1} << p;
            }
        }
        for (std::size_t b = 0; b < ile; b += slowa_bloku) {
            const std::size_t koniec_bloku = std::min(ile, b + slowa_bloku);
            wysiej(a.data() + b, (od + b) * bity_slowa, (od + koniec_bloku) * bity_slowa, male);
        }
        duze.wysiej(a.data(), od * bity_slowa, (od + ile) * bity_slowa);
        if (od + ile == liczba_slow && liczba_flag % bity_slowa != 0) {
            // Flags past n in the last word do not stand for anything.
            a[ile - 1] &= (Slowo{1} << (liczba_flag % bity_slowa)) - 1;
        }
        if (zajete < wynik.size() + zapas_listy && zajete < wynik.capacity()) {
            const std::size_t ile_liczb = std::min(krok_listy, wynik.capacity() - zajete);
            platforma::zajmij_pamiec(wynik.data() + zajete, ile_liczb * sizeof(int));
            zajete += ile_liczb;
        }
        zbierz(a.data(), ile, od, wynik, dekoder);
    }
    return wynik;
}

std::vector<int> Sito_Eratostenesa(int n)
{
    return sito_z_dekoderem(n, najlepszy_dekoder());
}
