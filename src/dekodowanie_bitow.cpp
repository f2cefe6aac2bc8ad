// The choice of a way of decoding: the ways this build has, the fastest
// first, each with what it needs of the processor; the first that the
// processor can run does the work.

#include "dekodowanie_bitow.h"

#include "dekodery_wewnetrzne.h"

#include <algorithm>
#include <array>

namespace {

struct Sposob {
    SposobDekodowania sposob{};
    CechyProcesora potrzebne; // what the processor must offer for it
};

// Fastest first (doc/sieve.md, "Decisions": each beats the next).
constexpr std::array sposoby = {
#ifdef SITO_AVX
    Sposob{{"avx512_vbmi2", dekoduj_avx512_vbmi2}, {.popcnt = true, .avx512f = true, .avx512_vbmi2 = true}},
    Sposob{{"avx512", dekoduj_avx512}, {.popcnt = true, .avx512f = true}},
#endif
#ifdef SITO_X86_64
    Sposob{{"popcnt", dekoduj_zwykle_popcnt}, {.popcnt = true}},
#endif
    Sposob{{"zwykly", dekoduj_zwykle}, {}},
};

// Every processor can run the last way, so a search for the first it can
// run ends within the table.
static_assert(wystarcza({}, sposoby.back().potrzebne));

} // namespace

Dekoder najszybszy_dekoder(const CechyProcesora& cechy)
{
    // The first of the faster ways that the processor can run, or else the
    // plain way, last, which needs nothing. Where the plain way is the only
    // one (cl builds no other), nothing is searched: no step of a search is
    // left that could never run, which cl would warn of.
    const auto wybrany = std::find_if(sposoby.begin(), sposoby.end() - 1,
                                      [&cechy](const Sposob& s) { return wystarcza(cechy, s.potrzebne); });
    return wybrany->sposob.funkcja;
}

std::vector<SposobDekodowania> dekodery(const CechyProcesora& cechy)
{
    std::vector<SposobDekodowania> wynik;
    for (const Sposob& s : sposoby) {
        if (wystarcza(cechy, s.potrzebne)) {
            wynik.push_back(s.sposob);
        }
    }
    return wynik;
}
