// The choice of a way of decoding: every way this build has and the
// processor can run, listed once, on first use; the fastest does the work.

#include "dekodowanie_bitow.h"

#include "cechy_procesora.h"
#include "dekodery.h"

#include <array>

namespace {

struct Dekodery {
    std::array<SposobDekodowania, 4> sposoby{};
    std::size_t ile = 0;

    // From the slowest to the fastest.
    Dekodery()
    {
        sposoby.at(ile++) = {"zwykly", dekoduj_zwykle};
#ifdef SITO_X86_64
        const CechyProcesora& c = cechy_procesora();
        if (c.popcnt) {
            sposoby.at(ile++) = {"popcnt", dekoduj_zwykle_popcnt};
        }
#ifdef SITO_AVX
        if (c.popcnt && c.avx512f) {
            sposoby.at(ile++) = {"avx512", dekoduj_avx512};
        }
        if (c.popcnt && c.avx512_vbmi2) {
            sposoby.at(ile++) = {"avx512_vbmi2", dekoduj_avx512_vbmi2};
        }
#endif
#endif
    }
};

const Dekodery& dekodery()
{
    static const Dekodery d;
    return d;
}

} // namespace

std::span<const SposobDekodowania> dostepne_dekodery()
{
    const Dekodery& d = dekodery();
    return {d.sposoby.data(), d.ile};
}

Dekoder najlepszy_dekoder()
{
    return dostepne_dekodery().back().dekoder;
}
