// The small sieving primes, which have many multiples in a segment each.
#pragma once

#include "slowo.h"

#include <cstdint>
#include <vector>

// They step over a wheel of 30: the multiples p * k for the 8 k in 30
// coprime to it, a whole turn of eight unrolled.
class MalePierwsze {
public:
    // `pierwsze` in increasing order, all above 5; each starts at p * p: a
    // smaller multiple p * k has a prime factor k or smaller and is cleared
    // by it.
    explicit MalePierwsze(const std::vector<std::uint32_t>& pierwsze);

    // Clears their multiples in the numbers [poczatek, koniec) held at `a`
    // (poczatek a multiple of 64); the ranges come in order, each right
    // after the last.
    void wysiej(Slowo* a, std::uint64_t poczatek, std::uint64_t koniec);

    // Makes `poczatek` (a multiple of 64) the start of the next range: each
    // prime's next multiple becomes its first from there on.
    void przejdz_do(std::uint64_t poczatek);

private:
    // A prime, its next multiple p * k and the place of k on the wheel.
    struct Pierwsza {
        std::uint32_t p;
        std::uint32_t kolo;
        std::uint64_t nastepna;
    };

    std::vector<Pierwsza> pierwsze_;
};
