// The small sieving primes over each block of a segment: each clears its
// multiples on a wheel of 30, whole turns of eight unrolled, and keeps its
// place for the next block.

#include "male_pierwsze.h"

#include <algorithm>
#include <array>

namespace {

// Every number coprime to 30 is 30q + r for one of these r, and the steps
// from each to the next.
constexpr std::array<std::uint32_t, 8> reszty_kola = {1, 7, 11, 13, 17, 19, 23, 29};
constexpr std::array<std::uint32_t, 8> kroki_kola = {6, 4, 2, 4, 2, 4, 6, 2};

} // namespace

MalePierwsze::MalePierwsze(const std::vector<std::uint32_t>& pierwsze)
{
    pierwsze_.reserve(pierwsze.size());
    for (const std::uint32_t p : pierwsze) {
        // The first multiple is p * p, so its k is p.
        const auto kolo =
            static_cast<std::uint32_t>(std::find(reszty_kola.begin(), reszty_kola.end(), p % 30) - reszty_kola.begin());
        pierwsze_.push_back({p, kolo, std::uint64_t{p} * p});
    }
}

void MalePierwsze::wysiej(Slowo* a, std::uint64_t poczatek, std::uint64_t koniec)
{
    const std::uint64_t dlugosc = koniec - poczatek;
    for (Pierwsza& s : pierwsze_) {
        if (s.nastepna >= koniec) {
            continue;
        }
        const std::uint64_t p = s.p;
        std::uint64_t j = s.nastepna - poczatek;
        unsigned kolo = s.kolo;
        // One multiple, and on to the next place on the wheel.
        const auto krok = [&] {
            skresl(a, j);
            j += p * kroki_kola[kolo]; // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
            kolo = (kolo + 1) % 8;
        };
        // Up to the start of a turn of the wheel (k = 1 mod 30) ...
        while (kolo != 0 && j < dlugosc) {
            krok();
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
        // ... and the rest of the range.
        while (j < dlugosc) {
            krok();
        }
        s.nastepna = poczatek + j;
        s.kolo = kolo;
    }
}
