# 32-bit x86 Linux (g++-i686-linux-gnu). The tests run natively on an x86-64
# Linux kernel that runs 32-bit programs, under qemu-i386 where it does not
# (CMakeLists.txt tries one at configure time).
set(SITO_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(SITO_FALLBACK_EMULATOR qemu-i386)
