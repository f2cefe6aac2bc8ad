// The large sieving primes, which have few multiples in a segment each.
#pragma once

#include "slowo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// They step over a wheel of 210 = 2 * 3 * 5 * 7: the multiples p * k for
// the 48 k in 210 coprime to it. The multiples of 2 to 7 are left to the
// patterns: 14 % fewer clears than with the wheel of 30.
inline constexpr std::size_t miejsca_kola = 48;

// With few multiples each, what costs is getting in and out of the loop.
// The primes are kept in 48 lists by the place on the wheel of their next
// multiple, so that the primes taken one after another start alike; each
// clears eight places at a time with a bound check at every multiple (only
// the last check is mispredicted), and goes to the list of the place where
// it stopped.
class DuzePierwsze {
public:
    // `pierwsze` in increasing order, all above 7; each joins the lists in
    // the segment of its first multiple, p * p: a smaller multiple p * k has
    // a prime factor k or smaller and is cleared by it.
    explicit DuzePierwsze(std::vector<std::uint32_t> pierwsze);

    // Clears their multiples in the segment of numbers [poczatek, koniec)
    // held at `a`; the segments come in order, each right after the last.
    void wysiej(Slowo* a, std::uint64_t poczatek, std::uint64_t koniec);

    // Makes `poczatek` the start of the next segment: the primes whose
    // square lies before it wait in the lists at their first multiple from
    // there on, the others until their square.
    void przejdz_do(std::uint64_t poczatek);

private:
    // A prime and its next multiple, as an offset from the start of the
    // segment being sieved.
    struct Pierwsza {
        std::uint32_t p;
        std::uint32_t j;
    };

    std::vector<std::uint32_t> czekajace_;
    std::size_t nastepna_czekajaca_ = 0;
    // One list for each place on the wheel, the next segment's filled from
    // this one's; on the heap, as the sieve keeps to a small stack.
    std::vector<std::vector<Pierwsza>> listy_ = std::vector<std::vector<Pierwsza>>(miejsca_kola);
    std::vector<std::vector<Pierwsza>> nowe_listy_ = std::vector<std::vector<Pierwsza>>(miejsca_kola);
};
