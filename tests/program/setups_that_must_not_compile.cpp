// Set-ups of the harness (run_sito.h) that it cannot run, each under a
// macro of its own, and, under none, one close to them all that it can.
// tests/program/CMakeLists.txt compiles each when the build is configured:
// the last must compile, and none of the others may.

#include "run_sito.h"

RunSetup setup()
{
#if defined(OFFSET_INTO_A_PIPE)
    return {.in = input::Pipe{.text = "30\n", .offset = 3}};
#elif defined(WRITER_KEPT_OPEN_ON_A_FILE)
    return {.in = input::File{.text = "30\n", .writer_kept_open = true}};
#elif defined(SIZE_LIMIT_ON_A_PIPE)
    return {.out = output::Pipe{.size_limit = 4096}};
#elif defined(SHIM_IN_AN_EMPTY_ENVIRONMENT)
    return {.environment = environment::EmptyUnderStackLimit{.stack_limit = 16384, .shim = true}};
#else
    return {.in = input::File{.text = "30\n", .offset = 3},
            .out = output::File{.size_limit = 4096},
            .environment = environment::EmptyUnderStackLimit{.stack_limit = 16384}};
#endif
}
