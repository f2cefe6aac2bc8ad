// What a processor offers and which way of decoding the program takes on
// it, a line for .ci/check_older_processors.sh, which runs it as each older
// processor under qemu-x86_64: popcnt, AVX and AVX-512F as the processor
// reports them (with the system's consent for the vector registers), then
// the way the sieve chooses.
#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"

#include <cstdio>

int main()
{
    __builtin_cpu_init();
    const auto ways = dekodery(cechy_procesora());
    std::printf("popcnt=%d avx=%d avx512f=%d way=%s\n", __builtin_cpu_supports("popcnt") != 0 ? 1 : 0,
                __builtin_cpu_supports("avx") != 0 ? 1 : 0, __builtin_cpu_supports("avx512f") != 0 ? 1 : 0,
                ways.front().nazwa);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
