// The choice of a way of decoding: every way this build has and the
// processor can run, listed once, on first use; the fastest does the work.

#include "dekodowanie_bitow.h"

#include "cechy_procesora.h"
#include "dekodery.h"

namespace {

using Dekodery = ListaSposobow<Dekoder, 4>;

Dekodery wypisz_dekodery()
{
    Dekodery d;
    d.dodaj("zwykly", dekoduj_zwykle);
#ifdef SITO_X86_64
    const CechyProcesora& c = cechy_procesora();
    if (c.popcnt) {
        d.dodaj("popcnt", dekoduj_zwykle_popcnt);
    }
#ifdef SITO_AVX
    if (c.popcnt && c.avx512f) {
        d.dodaj("avx512", dekoduj_avx512);
    }
    if (c.popcnt && c.avx512_vbmi2) {
        d.dodaj("avx512_vbmi2", dekoduj_avx512_vbmi2);
    }
#endif
#endif
    return d;
}

const Dekodery& dekodery()
{
    static const Dekodery d = wypisz_dekodery();
    return d;
}

} // namespace

std::span<const Sposob<Dekoder>> dostepne_dekodery()
{
    return dekodery().wszystkie();
}

Dekoder najlepszy_dekoder()
{
    return dekodery().najszybszy();
}
