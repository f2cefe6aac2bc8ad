// What the processor offers the sieve's ways (cechy_procesora): the
// decision from what a processor and its system answer, over a table of
// real processors and systems, and this machine's answers against the
// compiler's own query. A way the processor cannot run, if chosen, would
// die of an illegal instruction.

#include "cechy_procesora.h"
#include "zestawy_instrukcji.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Real processors, as the probe reads them under a system that saves all
// their registers. Leaf 1 ECX: bit 23 popcnt, 27 OSXSAVE, 28 AVX. Leaf 7
// EBX: 8 BMI2, 16 AVX-512F, 30 AVX-512BW; ECX: 1 VBMI, 6 VBMI2. XCR0: 0x6
// the SSE and AVX registers, 0xE0 the mask and upper ZMM ones.
constexpr OdpowiedziProcesora core2{.lisc1_ecx = 0x0000E3BD};   // SSSE3, no popcnt
constexpr OdpowiedziProcesora nehalem{.lisc1_ecx = 0x0098E3BD}; // and SSE4.2, popcnt
constexpr OdpowiedziProcesora haswell{.lisc1_ecx = 0x7FFAFBBF,  // and XSAVE, OSXSAVE, AVX
                                      .lisc7_ebx = 0x000027AB,  // AVX2, BMI1, BMI2
                                      .xcr0 = 0x7};             // x87, SSE, AVX
constexpr OdpowiedziProcesora skylake_x{.lisc1_ecx = 0x7FFEFBFF,
                                        .lisc7_ebx = 0xD39FFFFB, // and AVX-512 F, DQ, CD, BW, VL
                                        .lisc7_ecx = 0x00000018, // PKU: no VBMI, no VBMI2
                                        .xcr0 = 0x2E7};          // and opmask, ZMM, PKRU
constexpr OdpowiedziProcesora ice_lake{.lisc1_ecx = 0x7FFAFBBF,
                                       .lisc7_ebx = 0xF2BF27EF, // and AVX-512 IFMA
                                       .lisc7_ecx = 0x00405F5E, // VBMI, VBMI2, GFNI, VNNI, BITALG
                                       .xcr0 = 0x2E7};
constexpr OdpowiedziProcesora zen4{.lisc1_ecx = 0x7ED8320B,
                                   .lisc7_ebx = 0xF1BF97A9, // as Ice Lake's, without Intel's bits
                                   .lisc7_ecx = 0x00415FDE,
                                   .xcr0 = 0x2E7};

// The same processor under a system that saves the registers of `xcr0`,
// or that says itself whether it runs AVX-512.
constexpr OdpowiedziProcesora under(OdpowiedziProcesora o, std::uint64_t xcr0, std::optional<bool> system = {})
{
    o.xcr0 = xcr0;
    o.avx512_wedlug_systemu = system;
    return o;
}

// Under a system that has not turned XSAVE on, XCR0 must not be trusted
// (nor read): it is left as the rest of the machine would have it, so that
// only the OSXSAVE bit says no.
constexpr OdpowiedziProcesora without_osxsave(OdpowiedziProcesora o)
{
    o.lisc1_ecx &= ~(1U << 27);
    return o;
}

struct Machine {
    const char* name;
    OdpowiedziProcesora answers;
    CechyProcesora features; // what it must be found to offer
};

void PrintTo(const Machine& m, std::ostream* os)
{
    *os << m.name;
}

class ProcessorFeaturesDecision : public ::testing::TestWithParam<Machine> {};

// Each is found to offer what it can run and nothing it cannot, which would
// die of an illegal instruction.
TEST_P(ProcessorFeaturesDecision, IsWhatTheMachineRuns)
{
    const CechyProcesora c = rozstrzygnij(GetParam().answers);
    const CechyProcesora& expected = GetParam().features;
    EXPECT_EQ(c.popcnt, expected.popcnt);
    EXPECT_EQ(c.avx512f, expected.avx512f);
    EXPECT_EQ(c.avx512_vbmi2, expected.avx512_vbmi2);
}

constexpr CechyProcesora everything{.popcnt = true, .avx512f = true, .avx512_vbmi2 = true};

INSTANTIATE_TEST_SUITE_P(
    Machines, ProcessorFeaturesDecision,
    ::testing::Values(Machine{"Core2", core2, {}}, Machine{"Nehalem", nehalem, {.popcnt = true}},
                      Machine{"Haswell", haswell, {.popcnt = true}},
                      Machine{"SkylakeX", skylake_x, {.popcnt = true, .avx512f = true}},
                      Machine{"IceLake", ice_lake, everything}, Machine{"Zen4", zen4, everything},
                      // A system or hypervisor that saves the AVX registers
                      // and not the AVX-512 ones.
                      Machine{"IceLake_AVX512StateNotSaved", under(ice_lake, 0x7), {.popcnt = true}},
                      Machine{"IceLake_OSXSAVEClear", without_osxsave(ice_lake), {.popcnt = true}},
                      // macOS saves the AVX-512 registers only from a
                      // thread's first use of them: XCR0 says no until
                      // then, the system says yes.
                      Machine{"IceLake_macOS", under(ice_lake, 0x7, true), everything},
                      // A macOS too old to know AVX-512.
                      Machine{"SkylakeX_macOSWithoutAVX512", under(skylake_x, 0x7, false), {.popcnt = true}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// What the program asks of the processor itself agrees with what the
// compiler's run-time library finds, feature by feature.
TEST(ProcessorFeatures, AgreeWithTheCompilersOwnQuery)
{
#ifdef SITO_X86_64
    __builtin_cpu_init();
    const CechyProcesora& c = cechy_procesora();
    EXPECT_EQ(c.popcnt, __builtin_cpu_supports("popcnt") != 0);
    EXPECT_EQ(c.avx512f, __builtin_cpu_supports("avx512f") != 0);
    EXPECT_EQ(c.avx512_vbmi2, __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
                                  __builtin_cpu_supports("avx512vbmi") != 0 &&
                                  __builtin_cpu_supports("avx512vbmi2") != 0 && __builtin_cpu_supports("bmi2") != 0);
#else
    GTEST_SKIP() << "the processor is asked only on x86-64";
#endif
}

} // namespace
