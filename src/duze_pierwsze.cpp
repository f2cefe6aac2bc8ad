// The large sieving primes over each segment: each clears its few
// multiples on a wheel of 210, eight places at a time, and waits in the
// list of the place where it stopped for the next segment.

#include "duze_pierwsze.h"

#include <array>

#include <utility>

namespace {

// The k in 210 coprime to it, the places of the wheel, in order.
constexpr std::uint32_t obwod_kola = 210;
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
// The same, twice over: eight steps from any place read on without wrapping.
constexpr std::array<std::uint32_t, 2 * miejsca_kola> kroki_dwa_obroty = [] {
    std::array<std::uint32_t, 2 * miejsca_kola> d{};
    for (std::size_t m = 0; m < d.size(); ++m) {
        d.at(m) = kroki_duzego_kola.at(m % miejsca_kola);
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

// For each k mod 210, the first k' >= k coprime to 210, as k' - k.
constexpr std::array<std::uint8_t, obwod_kola> do_kola = [] {
    std::array<std::uint8_t, obwod_kola> d{};
    for (std::uint32_t k = 0; k < obwod_kola; ++k) {
        std::uint32_t nastepna = k;
        while (nastepna % 2 == 0 || nastepna % 3 == 0 || nastepna % 5 == 0 || nastepna % 7 == 0) {
            ++nastepna;
        }
        d.at(k) = static_cast<std::uint8_t>(nastepna - k);
    }
    return d;
}();

} // namespace

DuzePierwsze::DuzePierwsze(std::vector<std::uint32_t> pierwsze) : czekajace_(std::move(pierwsze))
{
    // The lists' room is taken now, by the thread that makes them, so that
    // sieving takes no memory: on a thread of its own the first allocation
    // may make the C library set up an arena for it. The primes spread over
    // the places unevenly (at the top bound the fullest list holds 257, 2.7
    // times an even share); four times an even share, and some, is room to
    // spare.
    // A bound with none takes nothing.
    const std::size_t miejsce = 4 * czekajace_.size() / miejsca_kola + 16;
    for (std::size_t m = 0; m < miejsca_kola && !czekajace_.empty(); ++m) {
        listy_.at(m).reserve(miejsce);
        nowe_listy_.at(m).reserve(miejsce);
    }
}

void DuzePierwsze::przejdz_do(std::uint64_t poczatek)
{
    for (std::vector<Pierwsza>& lista : listy_) {
        lista.clear();
    }
    for (nastepna_czekajaca_ = 0; nastepna_czekajaca_ < czekajace_.size(); ++nastepna_czekajaca_) {
        const std::uint64_t p = czekajace_[nastepna_czekajaca_];
        if (p * p >= poczatek) {
            break;
        }
        std::uint64_t k = (poczatek + p - 1) / p;
        k += do_kola.at(k % obwod_kola);
        listy_.at(miejsce_na_kole.at(k % obwod_kola))
            .push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(k * p - poczatek)});
    }
}

void DuzePierwsze::wysiej(Slowo* a, std::uint64_t poczatek, std::uint64_t koniec)
{
    for (; nastepna_czekajaca_ < czekajace_.size(); ++nastepna_czekajaca_) {
        const std::uint64_t p = czekajace_[nastepna_czekajaca_];
        if (p * p >= koniec) {
            break;
        }
        // The first multiple is p * p, so its k is p.
        listy_.at(miejsce_na_kole.at(p % obwod_kola))
            .push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(p * p - poczatek)});
    }
    for (std::vector<Pierwsza>& lista : nowe_listy_) {
        lista.clear();
    }
    const std::uint64_t dlugosc = koniec - poczatek;
    for (std::size_t miejsce = 0; miejsce < miejsca_kola; ++miejsce) {
        for (const Pierwsza d : listy_.at(miejsce)) {
            // Worked on in 64 bits: no zero extension before each clear.
            const std::uint64_t p = d.p;
            std::uint64_t j = d.j;
            std::size_t m = miejsce;
            // Eight places of the wheel at a time, unrolled, each clear
            // checked against the end of the segment.
            for (;;) {
                std::size_t k = 0;
                // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)
                [&]<std::size_t... K>(std::index_sequence<K...>)
                {
                    static_cast<void>(
                        ((j < dlugosc ? (skresl(a, j), j += kroki_dwa_obroty[m + K] * p, ++k, true) : false) && ...));
                }
                (std::make_index_sequence<8>{});
                // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
                if (k < 8) {
                    m = (m + k) % miejsca_kola;
                    break;
                }
                m = m + 8 >= miejsca_kola ? m + 8 - miejsca_kola : m + 8;
            }
            nowe_listy_.at(m).push_back({d.p, static_cast<std::uint32_t>(j - dlugosc)});
        }
    }
    std::swap(listy_, nowe_listy_);
}
