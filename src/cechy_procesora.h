// What the processor offers beyond what every build may assume, for the
// faster ways of sieving to be chosen at run time.
#pragma once

struct CechyProcesora {
    bool popcnt = false;
    bool avx512f = false;
    // AVX-512 BW, VBMI and VBMI2 with BMI2, all together.
    bool avx512_vbmi2 = false;
};

// Asked of the processor once, on the sieve's first call, not at start-up:
// under a virtual machine each question can take microseconds, and a run
// that lists nothing (a bound of 1 or less) asks none. Everything false
// where the question cannot be asked.
const CechyProcesora& cechy_procesora();
