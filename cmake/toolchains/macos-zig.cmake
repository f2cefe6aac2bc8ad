# macOS on the processor in SITO_MACOS_ARCH (x86_64 or aarch64), compiled
# and linked with zig's clang and the macOS headers and libraries that zig
# 0.11 bundles. Nothing built so can run here: the build only shows that
# the program and the tests that a native macOS build has compile and link.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${SITO_MACOS_ARCH})
# The option reaches the projects CMake builds to try the compiler too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SITO_MACOS_ARCH SITO_ZIG)
find_program(SITO_ZIG zig REQUIRED)

# zig is called as `zig c++ -target ...`; CMake wants one program per
# language, so a small script per language stands in for it. It leaves out
# -Wl,-v, which CMake passes when it asks the compiler about itself and
# zig's linker refuses.
set(zig_wrappers ${CMAKE_BINARY_DIR}/zig-${SITO_MACOS_ARCH})
foreach(language cc c++)
    file(WRITE ${zig_wrappers}/${language} "#!/bin/sh
for argument do
    shift
    [ \"$argument\" = -Wl,-v ] || set -- \"$@\" \"$argument\"
done
exec \"${SITO_ZIG}\" ${language} -target ${SITO_MACOS_ARCH}-macos \"$@\"
")
    file(CHMOD ${zig_wrappers}/${language} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_C_COMPILER ${zig_wrappers}/cc)
set(CMAKE_CXX_COMPILER ${zig_wrappers}/c++)
file(WRITE ${zig_wrappers}/ar "#!/bin/sh\nexec \"${SITO_ZIG}\" ar \"$@\"\n")
# Needed only to install, which is not done here.
file(WRITE ${zig_wrappers}/install_name_tool "#!/bin/sh\necho 'install_name_tool: not here' >&2\nexit 1\n")
file(WRITE ${zig_wrappers}/ranlib "#!/bin/sh\nexec \"${SITO_ZIG}\" ranlib \"$@\"\n")
foreach(tool ar ranlib install_name_tool)
    file(CHMOD ${zig_wrappers}/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_AR ${zig_wrappers}/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${zig_wrappers}/ranlib CACHE FILEPATH "")
set(CMAKE_INSTALL_NAME_TOOL ${zig_wrappers}/install_name_tool CACHE FILEPATH "")
# zig 0.11's run-time library lacks the processor query behind
# __builtin_cpu_supports, which Apple's has and one test calls on x86-64.
# A stand-in lets that test link; nothing built here runs.
if(SITO_MACOS_ARCH STREQUAL "x86_64")
    if(NOT EXISTS ${zig_wrappers}/cpu_model.o)
        file(WRITE ${zig_wrappers}/cpu_model.c
            "struct { unsigned vendor, type, subtype, features[1]; } __cpu_model;\n"
            "unsigned __cpu_features2[3];\n"
            "int __cpu_indicator_init(void) { return 0; }\n")
        execute_process(COMMAND ${zig_wrappers}/cc -c ${zig_wrappers}/cpu_model.c -o ${zig_wrappers}/cpu_model.o
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(CMAKE_EXE_LINKER_FLAGS_INIT ${zig_wrappers}/cpu_model.o)
endif()

# Libraries and headers come from zig alone, never from this machine.
set(CMAKE_FIND_ROOT_PATH ${zig_wrappers}/no-root)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
