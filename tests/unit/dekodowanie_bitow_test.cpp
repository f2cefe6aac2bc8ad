#include "dekodowanie_bitow.h"

#include "cechy_procesora.h"
#include "zestawy_instrukcji.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Offer {
    CechyProcesora cechy;
    const char* fastest; // the way this build must choose for it
};

void PrintTo(const Offer& o, std::ostream* os)
{
    *os << "popcnt " << o.cechy.popcnt << ", AVX-512F " << o.cechy.avx512f << ", AVX-512 VBMI2 "
        << o.cechy.avx512_vbmi2;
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
    EXPECT_EQ(name_of(najszybszy_dekoder(offer.cechy)), offer.fastest);
    const std::vector<SposobDekodowania> ways = dekodery(offer.cechy);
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

} // namespace
