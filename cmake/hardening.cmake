# The hardening Debian's packages get from dpkg-buildflags: stack protection
# (and stack-clash and control-flow protection where offered),
# fortified library calls, a position-independent executable, and
# relocations made read-only and bound at start-up. Each flag is used only
# where the compiler and linker take it; on Windows none apply.

if(WIN32)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE sito_pie_output LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "SITO_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
        add_compile_options(${flag})
    endif()
endforeach()

# Fortification needs optimisation; a level already set by the toolchain is
# replaced, not repeated.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)

check_linker_flag(CXX LINKER:-z,relro SITO_HAS_RELRO)
check_linker_flag(CXX LINKER:-z,now SITO_HAS_NOW)
if(SITO_HAS_RELRO AND SITO_HAS_NOW)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
