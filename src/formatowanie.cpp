// The choice of a way of formatting: the ways this build has, the fastest
// first, each with what it needs of the processor; the first that the
// processor can run does the work.

#include "formatowanie.h"

#include "formatery_wewnetrzne.h"

#include <array>

namespace {

// Fastest first (doc/sieve.md, "Writing"). The vector way uses AVX-512F, BW
// and VBMI; it asks for the set that CechyProcesora names together
// (VBMI2 and BMI2 with them), as every processor with VBMI but Cannon Lake
// has.
constexpr std::array sposoby = {
#ifdef SITO_AVX
    SposobIPotrzeby<Formater>{{"avx512_vbmi", formatuj_avx512_vbmi}, {.avx512f = true, .avx512_vbmi2 = true}},
#endif
    SposobIPotrzeby<Formater>{{"zwykly", formatuj_zwykle}, {}},
};

// Every processor can run the last way, so a search for the first it can
// run ends within the table.
static_assert(wystarcza({}, sposoby.back().potrzebne));

} // namespace

Formater najszybszy_formater(const CechyProcesora& cechy)
{
    return najszybszy_sposob(sposoby, cechy);
}

std::vector<SposobFormatowania> formatery(const CechyProcesora& cechy)
{
    return sposoby_dla(sposoby, cechy);
}
