# 32-bit x86 Linux (g++-i686-linux-gnu); the tests run natively on an
# x86-64 Linux kernel.
set(SITO_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
