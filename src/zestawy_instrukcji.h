// Which ways beyond plain C++ this compiler can build for this system: the
// one place that decides it. Each way is still used only where the
// processor has what it needs (cechy_procesora.h).
#pragma once

// GCC and Clang on x86-64: the processor can be asked with cpuid, and
// functions can be compiled for instructions the whole build may not assume
// (target attributes), such as popcnt.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SITO_X86_64

// The AVX-512 ways of the decoders and of formatting, except with GCC
// targeting Windows (MinGW): it does not align the stack for spills of 32-
// and 64-byte vector registers (GCC bug 54412), which any function built
// for these instructions may make. Clang aligns them, there as elsewhere.
#if !defined(_WIN32) || defined(__clang__)
#define SITO_AVX
#endif

// A function that the copies built for other instructions (the popcnt
// decoder) inline into themselves, to be compiled for those instructions.
#define SITO_WSTAW __attribute__((always_inline))
#else
#define SITO_WSTAW
#endif
