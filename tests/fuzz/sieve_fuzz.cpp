// The sieve against a plain one: for a bound drawn from the fuzzer's data,
// from -2 up to a few million, every way of collecting that this processor
// can run, and the way the program takes, must list exactly the primes of
// the plain Sieve of Eratosthenes. The plain sieve is checked once against
// the known counts of primes. (The largest bounds, which take seconds each,
// are the slow tests' to check.)
//
// Data: up to four bytes, little-endian, taken modulo the largest bound
// here plus 3, less 2.

#include "fail.h"

#include "../support/reference_primes.h"
#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"
#include "sito_eratostenesa.h"
#include "sito_eratostenesa_wewnetrzne.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int largest_bound = 1 << 22; // four segments

const std::vector<int>& plain()
{
    static const std::vector<int> primes = [] {
        std::vector<int> p = reference_primes(largest_bound);
        // pi(x) for x = 10, 100, ..., 10^6 and 2^22.
        const std::pair<int, std::size_t> known[] = {
            {10, 4}, {100, 25}, {1000, 168}, {10000, 1229}, {100000, 9592}, {1000000, 78498}, {largest_bound, 295947}};
        for (const auto& [x, count] : known) {
            if (static_cast<std::size_t>(std::upper_bound(p.begin(), p.end(), x) - p.begin()) != count) {
                fuzz::fail("the plain sieve misses a known count at " + std::to_string(x));
            }
        }
        return p;
    }();
    return primes;
}

void check(const char* way, int n, const std::vector<int>& listed)
{
    const std::vector<int>& all = plain();
    const auto end = n < 2 ? all.begin() : std::upper_bound(all.begin(), all.end(), n);
    const auto count = static_cast<std::size_t>(end - all.begin());
    if (listed.size() != count || !std::equal(all.begin(), end, listed.begin())) {
        const auto differs = std::mismatch(all.begin(), end, listed.begin(), listed.end());
        fuzz::fail(std::string(way) + " at bound " + std::to_string(n) + ": " + std::to_string(listed.size()) +
                   " primes, not " + std::to_string(count) + "; first difference at entry " +
                   std::to_string(differs.first - all.begin()));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    plain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t bytes = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(size, 4); ++k) {
        bytes |= std::uint32_t{data[k]} << (8 * k);
    }
    const int n = static_cast<int>(bytes % (largest_bound + 3U)) - 2;
    check("the program's way", n, Sito_Eratostenesa(n));
    for (const SposobDekodowania& way : dekodery(cechy_procesora())) {
        check(way.nazwa, n, sito_z_dekoderem(n, way.funkcja));
    }
    return 0;
}
