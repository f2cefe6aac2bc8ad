// What the sieve takes from the heap for a small bound: only what such a
// bound reads, not the pattern's whole period or buffers sized for the
// largest bound, which would be most of a short run's work.

#include "sito_eratostenesa.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> bytes{0};

} // namespace

// Every allocation of this test program goes through here; while counting,
// it is counted.
void* operator new(std::size_t size)
{
    if (counting.load()) {
        allocations.fetch_add(1);
        bytes.fetch_add(size);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// GCC takes the free() below for one of memory from the usual operator new,
// which here is the malloc() above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t /*size*/) noexcept
{
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

struct Taken {
    std::size_t allocations;
    std::size_t bytes;
};

Taken taken_by_sieve(int n)
{
    allocations = 0;
    bytes = 0;
    counting = true;
    const std::vector<int> wynik = Sito_Eratostenesa(n);
    counting = false;
    EXPECT_FALSE(wynik.empty());
    return {allocations.load(), bytes.load()};
}

// At bound 30 one word of flags is read: a few dozen allocations of some
// bytes each (3.1 KB in 25 allocations today). The pattern's whole period would be
// 119 KiB, its tables whole 28 KiB, a collecting buffer for the largest
// bound 64 KiB.
TEST(SieveAllocations, SmallBoundTakesOnlyWhatItReads)
{
    // The first call of this process, as at the program's start: whatever
    // is built once for every later call is counted too.
    const Taken small = taken_by_sieve(30);
    EXPECT_LE(small.bytes, 8192U) << small.allocations << " allocations";
    EXPECT_LE(small.allocations, 64U) << small.bytes << " bytes";
    // A bound of several segments takes its list (216816 primes, 867 KB),
    // a segment (128 KiB), a collecting buffer (64 KiB) and little more
    // once the whole pattern is built (by the first such bound): not the
    // pattern again for each segment (147 KiB each).
    (void)taken_by_sieve(3000000);
    const Taken large = taken_by_sieve(3000000);
    EXPECT_LE(large.bytes, 216816U * 4 + (256U << 10)) << large.allocations << " allocations";
}

} // namespace
