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

// For each k mod 30, the place on the wheel of the first k' >= k coprime to
// 30, and k' - k.
struct DoKola {
    std::uint32_t kolo;
    std::uint32_t o;
};
constexpr std::array<DoKola, 30> do_kola = [] {
    std::array<DoKola, 30> d{};
    for (std::uint32_t k = 0; k < 30; ++k) {
        // 29, the last residue, is coprime to 30: every k finds one.
        std::uint32_t kolo = 0;
        while (reszty_kola.at(kolo) < k) {
            ++kolo;
        }
        d.at(k) = {kolo, reszty_kola.at(kolo) - k};
    }
    return d;
}();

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

void MalePierwsze::przejdz_do(std::uint64_t poczatek)
{
    for (Pierwsza& s : pierwsze_) {
        const std::uint64_t p = s.p;
        // Not below p * p, as at the start.
        const std::uint64_t k = std::max(p, (poczatek + p - 1) / p);
        const DoKola d = do_kola.at(k % 30);
        s.kolo = d.kolo;
        s.nastepna = (k + d.o) * p;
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
