// Asking the processor with cpuid what it offers, and the system with
// xgetbv whether it saves the registers of what it offers.

#include "cechy_procesora.h"

#include "zestawy_instrukcji.h"

#ifdef SITO_X86_64
#include <cpuid.h>
#include <cstdint>
#endif

namespace {

#ifdef SITO_X86_64
constexpr bool bit(unsigned rejestr, unsigned numer)
{
    return ((rejestr >> numer) & 1U) != 0;
}

// The register states the system saves on a switch (XCR0): vector
// instructions are usable only where their registers are saved.
std::uint64_t stany_zapisywane()
{
    unsigned mlodsze = 0;
    unsigned starsze = 0;
    asm volatile("xgetbv" : "=a"(mlodsze), "=d"(starsze) : "c"(0));
    return (std::uint64_t{starsze} << 32) | mlodsze;
}

CechyProcesora zapytaj()
{
    CechyProcesora c;
    unsigned a = 0;
    unsigned b = 0;
    unsigned cx = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &cx, &d) == 0) {
        return c;
    }
    c.popcnt = bit(cx, 23);
    const bool osxsave = bit(cx, 27);
    const bool avx = bit(cx, 28);
    if (!osxsave || __get_cpuid_count(7, 0, &a, &b, &cx, &d) == 0) {
        return c;
    }
    const std::uint64_t stany = stany_zapisywane();
    // SSE and AVX registers; then the mask registers and both halves of
    // the upper ZMM ones.
    const bool rejestry_avx = avx && (stany & 0x6U) == 0x6U;
    const bool rejestry_avx512 = rejestry_avx && (stany & 0xE0U) == 0xE0U;
    c.avx512f = rejestry_avx512 && bit(b, 16);
    c.avx512_vbmi2 = c.avx512f && bit(b, 30) && bit(cx, 1) && bit(cx, 6) && bit(b, 8);
    return c;
}
#else
CechyProcesora zapytaj()
{
    return {};
}
#endif

} // namespace

const CechyProcesora& cechy_procesora()
{
    static const CechyProcesora c = zapytaj();
    return c;
}
