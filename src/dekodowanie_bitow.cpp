// The choice of a way of decoding: every way this build has and the
// processor can run, listed once, on first use; the fastest does the work.

#include "dekodowanie_bitow.h"

#include "cechy_procesora.h"
#include "dekodery.h"

const Dekodery& dekodery()
{
    static const Dekodery lista{{
        {"zwykly", dekoduj_zwykle, true},
#ifdef SITO_X86_64
        {"popcnt", dekoduj_zwykle_popcnt, cechy_procesora().popcnt},
#endif
#ifdef SITO_AVX
        {"avx512", dekoduj_avx512, cechy_procesora().popcnt && cechy_procesora().avx512f},
        {"avx512_vbmi2", dekoduj_avx512_vbmi2, cechy_procesora().popcnt && cechy_procesora().avx512_vbmi2},
#endif
    }};
    return lista;
}
