// What the processor offers beyond what every build may assume, for the
// faster ways of sieving to be chosen at run time: decided from the raw
// answers of the processor and the system alone, so that any processor's
// answers can be tried.
#pragma once

#include <cstdint>
#include <optional>

struct CechyProcesora {
    bool popcnt = false;
    bool avx512f = false;
    // AVX-512 BW, VBMI and VBMI2 with BMI2, all together.
    bool avx512_vbmi2 = false;
};

// The answers, as read (x86-64): cpuid's registers that carry the features,
// and the register states the system saves (XCR0).
struct OdpowiedziProcesora {
    unsigned lisc1_ecx = 0;
    unsigned lisc7_ebx = 0; // leaf 7, subleaf 0; zero where there is no such leaf
    unsigned lisc7_ecx = 0;
    // Read only where leaf 1 says OSXSAVE (elsewhere xgetbv faults) and
    // trusted only there.
    std::uint64_t xcr0 = 0;
    // Where the system itself says whether it runs AVX-512 (macOS, which
    // saves those registers only from a thread's first use of them, so
    // that XCR0 says no until then), its answer: it stands for XCR0's.
    std::optional<bool> avx512_wedlug_systemu = std::nullopt;
};

// What a processor and system that answer `o` can run: a feature counts
// only where the system saves the registers it uses.
CechyProcesora rozstrzygnij(const OdpowiedziProcesora& o);

// Asked of the processor once, on first use (the sieve's first call, or the
// writer's), not at start-up: under a virtual machine each question can
// take microseconds, and a run that lists nothing asks none. Everything false
// where the question cannot be asked.
const CechyProcesora& cechy_procesora();
