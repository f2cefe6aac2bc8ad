// The Sieve of Eratosthenes a segment of the flags at a time: the
// patterns, the small and the large sieving primes clear each segment in
// turn, and its primes are collected into the list, sized once beforehand.
// How it works, and what it costs, is told in doc/sieve.md.

#include "sito_eratostenesa.h"

#include "sito_eratostenesa_wewnetrzne.h"

#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"
#include "duze_pierwsze.h"
#include "male_pierwsze.h"
#include "oszacowanie_pi.h"
#include "platforma.h"
#include "slowo.h"
#include "strony_listy.h"
#include "wzorce.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A bound short of one pattern period then fits in one segment, the only
// one that builds patterns of its own; the larger bounds share one.
static_assert(slowa_segmentu >= slowa_wzorca);

// The primes from 67 up to r (r <= 46340), in increasing order: those
// below are cleared by the patterns.
std::vector<std::uint32_t> wysiewane_pierwsze(unsigned r)
{
    std::vector<char> zlozona(std::size_t{r} + 1, 0);
    std::vector<std::uint32_t> pierwsze;
    for (unsigned i = 2; i <= r; ++i) {
        if (zlozona[i] != 0) {
            continue;
        }
        if (i > pierwsze_tablic.back()) {
            pierwsze.push_back(i);
        }
        for (unsigned j = i * i; j <= r; j += i) {
            zlozona[j] = 1;
        }
    }
    return pierwsze;
}

// Room for the numbers of `slowa` words decoded at once (at most
// slowa_zbierania), and the decoder's overrun.
constexpr std::size_t miejsca_zbierania(std::uint64_t slowa)
{
    return std::min<std::uint64_t>(slowa, slowa_zbierania) * bity_slowa + zapas_dekodera;
}

// Appends to `wynik` the numbers whose flags are set in the segment,
// decoded a stretch at a time at `bufor` (miejsca_zbierania(ile) entries).
void zbierz(const Slowo* a, std::size_t ile, std::uint64_t pierwsze_slowo, std::vector<int>& wynik, Dekoder dekoder,
            int* bufor)
{
    for (std::size_t o = 0; o < ile; o += slowa_zbierania) {
        const std::size_t kawalek = std::min(slowa_zbierania, ile - o);
        const auto baza = static_cast<std::uint32_t>((pierwsze_slowo + o) * bity_slowa);
        int* const koniec = dekoder(a + o, kawalek, baza, bufor);
        wynik.insert(wynik.end(), bufor, koniec);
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
    const std::vector<std::uint32_t> pierwsze = wysiewane_pierwsze(r);
    const auto pierwsza_duza = std::lower_bound(pierwsze.begin(), pierwsze.end(), granica_malych);
    MalePierwsze male({pierwsze.begin(), pierwsza_duza});
    DuzePierwsze duze({pierwsza_duza, pierwsze.end()});

    // Sized once from a bound on the count, so the list never reallocates;
    // in huge pages where the system offers them, and those asked for a
    // few MiB ahead of the primes (strony_listy.h).
    std::vector<int> wynik;
    wynik.reserve(gorne_oszacowanie_pi(n));
    auto* const lista = static_cast<std::byte*>(static_cast<void*>(wynik.data()));
    platforma::chce_duzych_stron(lista, wynik.capacity() * sizeof(int));
    std::size_t zajete_bajty = 0;

    // Everything is taken before the first segment, on the heap: the
    // program runs in a small stack, and a shortage of memory shows before
    // any of the listing is written.
    std::vector<Slowo> a(std::min<std::uint64_t>(slowa_segmentu, liczba_slow));
    std::vector<int> bufor(miejsca_zbierania(liczba_slow));
    for (std::uint64_t od = 0; od < liczba_slow; od += slowa_segmentu) {
        const std::size_t ile = std::min<std::uint64_t>(slowa_segmentu, liczba_slow - od);
        wpisz_wzorce(a.data(), od, ile);
        for (std::size_t b = 0; b < ile; b += slowa_bloku) {
            const std::size_t koniec_bloku = std::min(ile, b + slowa_bloku);
            male.wysiej(a.data() + b, (od + b) * bity_slowa, (od + koniec_bloku) * bity_slowa);
        }
        duze.wysiej(a.data(), od * bity_slowa, (od + ile) * bity_slowa);
        if (od + ile == liczba_slow && liczba_flag % bity_slowa != 0) {
            // Flags past n in the last word do not stand for anything.
            a[ile - 1] &= (Slowo{1} << (liczba_flag % bity_slowa)) - 1;
        }
        if (const Strony krok = strony_naprzod(zajete_bajty, wynik.size(), wynik.capacity()); krok.bajty != 0) {
            platforma::zajmij_pamiec(lista + krok.od, krok.bajty);
        }
        zbierz(a.data(), ile, od, wynik, dekoder, bufor.data());
    }
    return wynik;
}

std::vector<int> Sito_Eratostenesa(int n)
{
    return sito_z_dekoderem(n, najszybszy_dekoder(cechy_procesora()));
}
