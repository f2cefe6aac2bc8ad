// Decoding flags into numbers (dekodowanie_bitow, and the ways of
// dekodery_wewnetrzne.h): the choice of the fastest way a processor can
// run, for made-up processors; this processor's list of ways; and every way
// it offers against references of its own, alone and through the sieve.

#include "dekodowanie_bitow.h"

#include "cechy_procesora.h"
#include "sito_eratostenesa_wewnetrzne.h"
#include "zestawy_instrukcji.h"

#include "long_text.h"
#include "reference_primes.h"
#include "way_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Offer {
    CechyProcesora features;
    const char* fastest; // the way this build must choose for it
};

void PrintTo(const Offer& o, std::ostream* os)
{
    *os << "popcnt " << o.features.popcnt << ", AVX-512F " << o.features.avx512f << ", AVX-512 VBMI2 "
        << o.features.avx512_vbmi2;
}

// The name of a way, as dekodery() lists every way of this build.
std::string name_of(Dekoder d)
{
    for (const SposobDekodowania& s : dekodery({.popcnt = true, .avx512f = true, .avx512_vbmi2 = true})) {
        if (s.funkcja == d) {
            return s.nazwa;
        }
    }
    return "a way not listed";
}

// What this build has beyond the plain way.
#ifdef SITO_X86_64
constexpr const char* with_popcnt = "popcnt";
#else
constexpr const char* with_popcnt = "zwykly";
#endif
#ifdef SITO_AVX
constexpr const char* with_avx512f = "avx512";
constexpr const char* with_vbmi2 = "avx512_vbmi2";
#else
constexpr const char* with_avx512f = with_popcnt;
constexpr const char* with_vbmi2 = with_popcnt;
#endif

class DecoderChoice : public ::testing::TestWithParam<Offer> {};

// Made-up processors: the fastest way that each can run, never one that
// needs what it lacks (which would die of an illegal instruction).
TEST_P(DecoderChoice, IsTheFastestTheProcessorCanRun)
{
    const Offer& offer = GetParam();
    EXPECT_EQ(name_of(najszybszy_dekoder(offer.features)), offer.fastest);
    const std::vector<SposobDekodowania> ways = dekodery(offer.features);
    ASSERT_FALSE(ways.empty());
    EXPECT_STREQ(ways.front().nazwa, offer.fastest) << "the list starts with another way than the one chosen";
    EXPECT_STREQ(ways.back().nazwa, "zwykly") << "the plain way, which runs everywhere, is not last";
}

INSTANTIATE_TEST_SUITE_P(Processors, DecoderChoice,
                         ::testing::Values(Offer{{}, "zwykly"}, Offer{{.popcnt = true}, with_popcnt},
                                           Offer{{.avx512f = true}, "zwykly"},
                                           Offer{{.avx512f = true, .avx512_vbmi2 = true}, "zwykly"},
                                           Offer{{.popcnt = true, .avx512f = true}, with_avx512f},
                                           Offer{{.popcnt = true, .avx512f = true, .avx512_vbmi2 = true}, with_vbmi2}));

// This processor's list holds every way it can run, each once.
TEST(DecoderList, HoldsEachWayOnce)
{
    const std::vector<SposobDekodowania> ways = dekodery(cechy_procesora());
    for (std::size_t i = 0; i < ways.size(); ++i) {
        for (std::size_t j = i + 1; j < ways.size(); ++j) {
            EXPECT_NE(std::string(ways[i].nazwa), ways[j].nazwa);
            EXPECT_NE(ways[i].funkcja, ways[j].funkcja) << ways[i].nazwa << " and " << ways[j].nazwa;
        }
    }
}

// ---------------------------------------------------------------------------
// Every way of decoding that this processor offers, the plain one included
// (the only one on most processors), against references of its own: the
// bits read one by one, on words of every density and at the top of the
// range; the plain sieve of the tests, through the whole sieve.

// What a decoder must write for `words`: each set bit's number, in order.
std::vector<int> numbers_of_bits(const std::vector<std::uint64_t>& words, std::uint32_t base)
{
    std::vector<int> numbers;
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (unsigned k = 0; k < 64; ++k) {
            if (((words[w] >> k) & 1U) != 0) {
                numbers.push_back(static_cast<int>(base + 64 * w + k));
            }
        }
    }
    return numbers;
}

class Decoder : public ::testing::TestWithParam<SposobDekodowania> {};

TEST_P(Decoder, WritesTheNumbersOfTheSetBits)
{
    std::mt19937_64 random(12345);
    std::vector<std::uint64_t> words = {0, ~std::uint64_t{0}, 1, std::uint64_t{1} << 63, 0x8000000000000001};
    for (int k = 0; k < 4000; ++k) {
        // Sparse, middling and dense words alike; in runs of eight, only
        // odd numbers, as the sieve leaves all words but the first.
        std::uint64_t w = random();
        for (int thin = k % 4; thin > 0; --thin) {
            w &= random();
        }
        if ((k / 8) % 2 == 0) {
            w &= 0xAAAAAAAAAAAAAAAA;
        }
        words.push_back(w);
    }
    // The last base puts the last word's top bit at 2147483647.
    for (const std::uint32_t base : {0U, 1U << 20, static_cast<std::uint32_t>(INT_MAX) + 1 - 64 * 4005}) {
        const std::vector<int> expected = numbers_of_bits(words, base);
        // Room for the numbers and the scratch entries the decoder may
        // write past them, then a guard that must stay as it was.
        constexpr int guard = -7;
        constexpr std::size_t guard_size = 64;
        std::vector<int> got(expected.size() + zapas_dekodera + guard_size, guard);
        const int* got_end = GetParam().funkcja(words.data(), words.size(), base, got.data());
        const auto written = std::find_if(got.rbegin(), got.rbegin() + guard_size, [](int x) { return x != guard; });
        EXPECT_EQ(written, got.rbegin() + guard_size) << "base " << base << ": the decoder wrote past its room";
        got.resize(static_cast<std::size_t>(got_end - got.data()));
        EXPECT_TRUE(same_list(got, expected)) << "base " << base;
    }
}

TEST_P(Decoder, ThroughTheSieveGivesThePlainSievesList)
{
    for (const int n : {2, 63, 64, 65, 1000, 1048576 + 17, 9699690}) {
        EXPECT_TRUE(same_list(sito_z_dekoderem(n, GetParam().funkcja), reference_primes(n))) << "n = " << n;
    }
}

// Through the whole sieve at the top bound, which takes seconds
// (tests/unit/CMakeLists.txt): the count, the last prime, and two sums of the
// list (one weighted by position, so that order counts), computed once with
// the plain sieve of reference_primes.h.
TEST_P(Decoder, ListsEveryPrimeUpToTheTop)
{
    const std::vector<int> primes = sito_z_dekoderem(INT_MAX, GetParam().funkcja);
    std::uint64_t sum = 0;
    std::uint64_t weighted = 0;
    for (std::size_t i = 0; i < primes.size(); ++i) {
        sum += static_cast<std::uint64_t>(primes[i]);
        weighted += (i + 1) * static_cast<std::uint64_t>(primes[i]);
    }
    ASSERT_EQ(primes.size(), 105097565U);
    EXPECT_EQ(primes.back(), INT_MAX);
    EXPECT_EQ(sum, std::uint64_t{109930816131860852});
    EXPECT_EQ(weighted, std::uint64_t{11621507139079757548U});
}

INSTANTIATE_TEST_SUITE_P(Available, Decoder, ::testing::ValuesIn(dekodery(cechy_procesora())),
                         [](const auto& instance) { return std::string(instance.param.nazwa); });

} // namespace
