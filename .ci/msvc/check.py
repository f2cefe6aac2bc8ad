#!/usr/bin/env python3
"""Parses every file of the project that the Windows build compiles against
Microsoft's C++ library, with Clang in MSVC mode, to find what only that
library would reject: iterators taken for pointers, headers that libstdc++
brings in and it does not, and the POSIX names that its C runtime calls
deprecated (as errors, as they are under warnings as errors).

    check.py STL_INCLUDE BUILD_DIR

STL_INCLUDE is the library's inc/ folder; BUILD_DIR a MinGW-w64 build with
compile_commands.json, which names the files and their -I and -D flags.
Headers Microsoft does not publish come from the stand-ins beside this
script and, for the rest of the C runtime and Windows, from mingw-w64's.
What no parse can show (cl's own warnings and limits) is listed in
doc/portability.md.
"""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MINGW_INCLUDE = "/usr/share/mingw-w64/include"
COMPILER = "clang-16"

# Visual Studio 2022 17.9 (cl 19.39), the release of the library's headers; the UCRT;
# the build's own definitions under cl (CMakeLists.txt); mingw-w64's
# deprecations of the POSIX names, which follow the UCRT's, on, and its
# deprecations of "unsafe" calls off, as _CRT_SECURE_NO_WARNINGS turns the
# UCRT's off.
MSVC_FLAGS = [
    "--target=x86_64-pc-windows-msvc", "-fms-compatibility", "-fms-extensions",
    "-fms-compatibility-version=19.39", "-fgnuc-version=12", "-std=c++20", "-fsyntax-only",
    "-Werror", "-Wno-unknown-pragmas",
    "-D_UCRT", "-D_CRT_SECURE_NO_WARNINGS", "-D__MINGW_MSVC_COMPAT_WARNINGS",
    "-D_CRT_SECURE_CPP_OVERLOAD_STANDARD_NAMES=1",
]


def project_flags(command, directory):
    """The -I, -isystem and -D flags of one compile command, those in the
    response files it names (@file, as CMake gives a cross build's include
    folders) too."""
    words = []
    for word in shlex.split(command):
        if word.startswith("@"):
            with open(os.path.join(directory, word[1:]), encoding="utf-8") as f:
                words += shlex.split(f.read())
        else:
            words.append(word)
    kept = []
    i = 0
    while i < len(words):
        word = words[i]
        if word in ("-I", "-isystem", "-D"):
            kept += [word, words[i + 1]]
            i += 2
            continue
        if word.startswith(("-I", "-D")):
            kept.append(word)
        i += 1
    return kept


def parse(stl, entry):
    command = entry.get("command") or shlex.join(entry["arguments"])
    arguments = [COMPILER] + MSVC_FLAGS + ["-isystem", stl, "-isystem", os.path.join(HERE, "include"),
                                           "-idirafter", MINGW_INCLUDE] + project_flags(command, entry["directory"]) + [entry["file"]]
    result = subprocess.run(arguments, cwd=entry["directory"], capture_output=True, text=True, check=False)
    return entry["file"], result.returncode, result.stderr


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    stl, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    # The project's own files, each once (a file that two programs compile
    # is parsed with the flags of the first); GoogleTest's are not ours to
    # check.
    seen = set()
    own = []
    for e in entries:
        name = os.path.abspath(os.path.join(e["directory"], e["file"]))
        if name.startswith(ROOT + os.sep) and not name.startswith(build + os.sep) and name not in seen:
            seen.add(name)
            own.append(dict(e, file=name))
    entries = own
    if not entries:
        sys.exit(f"no file of the project in {build}/compile_commands.json")
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for name, status, errors in pool.map(lambda e: parse(stl, e), entries):
            if status != 0:
                failed += 1
                print(f"--- {os.path.relpath(name, ROOT)}", file=sys.stderr)
                sys.stderr.write(errors)
    print(f"{len(entries) - failed} of {len(entries)} files parse against Microsoft's library")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
