# 64-bit IBM Z Linux (g++-s390x-linux-gnu), big-endian; the tests run under
# qemu-user.
set(SITO_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
