// The choice of a way of formatting: the ways this build has, the fastest
// first, each with what it needs of the processor; the first that the
// processor can run does the work.

#include "formatowanie.h"

#include "formatery_wewnetrzne.h"

#include <algorithm>
#include <array>

namespace {

struct Sposob {
    SposobFormatowania sposob{};
    CechyProcesora potrzebne; // what the processor must offer for it
};

// Fastest first (doc/sieve.md, "Writing").
constexpr std::array sposoby = {
#ifdef SITO_AVX
    Sposob{{"avx512_vbmi", formatuj_avx512_vbmi}, {.avx512f = true, .avx512_vbmi2 = true}},
#endif
    Sposob{{"zwykly", formatuj_zwykle}, {}},
};

// Every processor can run the last way, so a search for the first it can
// run ends within the table.
static_assert(wystarcza({}, sposoby.back().potrzebne));

} // namespace

Formater najszybszy_formater(const CechyProcesora& cechy)
{
    // As the decoders' choice: the plain way, last, is taken without a
    // search where it is the only one.
    const auto wybrany = std::find_if(sposoby.begin(), sposoby.end() - 1,
                                      [&cechy](const Sposob& s) { return wystarcza(cechy, s.potrzebne); });
    return wybrany->sposob.funkcja;
}

std::vector<SposobFormatowania> formatery(const CechyProcesora& cechy)
{
    std::vector<SposobFormatowania> wynik;
    for (const Sposob& s : sposoby) {
        if (wystarcza(cechy, s.potrzebne)) {
            wynik.push_back(s.sposob);
        }
    }
    return wynik;
}
