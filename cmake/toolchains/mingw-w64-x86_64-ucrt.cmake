# Windows x86-64 with MinGW-w64 from Debian (g++-mingw-w64-x86-64-posix),
# linked as MSYS2's UCRT64 environment links a program: against the
# Universal C Runtime (the api-ms-win-crt DLLs), with the C++ runtime and the
# threads library as DLLs of their own, not linked in. Debian's compiler is
# built for the older msvcrt.dll, whose import library it links by name
# (-lmsvcrt): a folder searched before its own gives it the UCRT's import
# library under that name. The headers are read as for msvcrt.dll: told that
# the runtime is the UCRT (_UCRT), they give mbstate_t another layout than
# Debian's C++ runtime was built with. That C++ runtime DLL still calls
# msvcrt.dll, where MSYS2's calls the UCRT: what this build shows is the
# program's own calls into the UCRT, and the C++ runtime outside the program.
# The tests run under Wine, which finds the DLLs on WINEPATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where the compiler finds a file of its own.
function(sito_compiler_file name out)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name} OUTPUT_VARIABLE path
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${name} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    set(${out} ${path} PARENT_SCOPE)
endfunction()

sito_compiler_file(libucrt.a ucrt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/ucrt)
file(CREATE_LINK ${ucrt} ${CMAKE_BINARY_DIR}/ucrt/libmsvcrt.a SYMBOLIC)
set(CMAKE_EXE_LINKER_FLAGS_INIT -L${CMAKE_BINARY_DIR}/ucrt)

# The DLLs the programs need, in one folder for WINEPATH.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    sito_compiler_file(${dll} path)
    file(CREATE_LINK ${path} ${CMAKE_BINARY_DIR}/dlls/${dll} SYMBOLIC)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPATH=Z:${CMAKE_BINARY_DIR}/dlls wine)
