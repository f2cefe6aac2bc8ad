#include "cechy_procesora.h"
#include "zestawy_instrukcji.h"

#include <gtest/gtest.h>

namespace {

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
