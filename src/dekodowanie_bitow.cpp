// The choice of a way of decoding: the ways this build has, the fastest
// first, each with what it needs of the processor; the first that the
// processor can run does the work.

#include "dekodowanie_bitow.h"

#include "dekodery_wewnetrzne.h"

#include <array>

namespace {

// Fastest first (doc/sieve.md, "Decisions": each beats the next).
constexpr std::array sposoby = {
#ifdef SITO_AVX
    SposobIPotrzeby<Dekoder>{{"avx512_vbmi2", dekoduj_avx512_vbmi2},
                             {.popcnt = true, .avx512f = true, .avx512_vbmi2 = true}},
    SposobIPotrzeby<Dekoder>{{"avx512", dekoduj_avx512}, {.popcnt = true, .avx512f = true}},
#endif
#ifdef SITO_X86_64
    SposobIPotrzeby<Dekoder>{{"popcnt", dekoduj_zwykle_popcnt}, {.popcnt = true}},
#endif
    SposobIPotrzeby<Dekoder>{{"zwykly", dekoduj_zwykle}, {}},
};

// Every processor can run the last way, so a search for the first it can
// run ends within the table.
static_assert(wystarcza({}, sposoby.back().potrzebne));

} // namespace

Dekoder najszybszy_dekoder(const CechyProcesora& cechy)
{
    return najszybszy_sposob(sposoby, cechy);
}

std::vector<SposobDekodowania> dekodery(const CechyProcesora& cechy)
{
    return sposoby_dla(sposoby, cechy);
}
