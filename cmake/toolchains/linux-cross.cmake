# Linux on another processor with Debian's cross compiler for the target
# triplet in SITO_TRIPLET (g++-<triplet>). Linked statically, so that the
# tests need no libraries of the target on the machine that runs them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SITO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SITO_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${SITO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
