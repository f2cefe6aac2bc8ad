// Asking the processor with cpuid what it offers, and the system with
// xgetbv (or, on macOS, by name) whether it saves the registers of what it
// offers; the decision is a function of those answers alone.

#include "cechy_procesora.h"

#include "platforma.h"
#include "zestawy_instrukcji.h"

#ifdef SITO_X86_64
#include <cpuid.h>
#endif

namespace {

constexpr bool bit(std::uint64_t rejestr, unsigned numer)
{
    return ((rejestr >> numer) & 1U) != 0;
}

#ifdef SITO_X86_64
// The register states the system saves on a switch (XCR0).
std::uint64_t stany_zapisywane()
{
    unsigned mlodsze = 0;
    unsigned starsze = 0;
    asm volatile("xgetbv" : "=a"(mlodsze), "=d"(starsze) : "c"(0));
    return (std::uint64_t{starsze} << 32) | mlodsze;
}

OdpowiedziProcesora odczytaj()
{
    OdpowiedziProcesora o;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
        o.lisc1_ecx = c;
    }
    // Only where there is such a leaf: beyond the highest, Intel's
    // processors answer as for the highest.
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
        o.lisc7_ebx = b;
        o.lisc7_ecx = c;
    }
    if (bit(o.lisc1_ecx, 27)) {
        o.xcr0 = stany_zapisywane();
    }
    o.avx512_wedlug_systemu = platforma::avx512_wedlug_systemu();
    return o;
}
#endif

} // namespace

CechyProcesora rozstrzygnij(const OdpowiedziProcesora& o)
{
    CechyProcesora c;
    c.popcnt = bit(o.lisc1_ecx, 23);
    // Vector instructions are usable only where the system saves their
    // registers (OSXSAVE, then XCR0): SSE and AVX; then the mask registers
    // and both halves of the upper ZMM ones.
    const bool osxsave = bit(o.lisc1_ecx, 27);
    const bool avx = bit(o.lisc1_ecx, 28);
    const bool rejestry_avx = osxsave && avx && (o.xcr0 & 0x6U) == 0x6U;
    const bool rejestry_avx512 = rejestry_avx && o.avx512_wedlug_systemu.value_or((o.xcr0 & 0xE0U) == 0xE0U);
    if (!rejestry_avx512) {
        return c;
    }
    const unsigned b = o.lisc7_ebx;
    const unsigned cx = o.lisc7_ecx;
    c.avx512f = bit(b, 16);
    // BW, VBMI, VBMI2, BMI2.
    c.avx512_vbmi2 = c.avx512f && bit(b, 30) && bit(cx, 1) && bit(cx, 6) && bit(b, 8);
    return c;
}

const CechyProcesora& cechy_procesora()
{
#ifdef SITO_X86_64
    static const CechyProcesora c = rozstrzygnij(odczytaj());
#else
    static const CechyProcesora c{};
#endif
    return c;
}
