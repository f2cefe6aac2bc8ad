#!/usr/bin/env python3
"""Parses every file of the project that the Windows build compiles against
Microsoft's C++ library, with Clang in MSVC mode, to find what only that
library or cl would reject: iterators taken for pointers, headers that
libstdc++ brings in and it does not, the POSIX names that its C runtime
calls deprecated, and the warnings cl gives at /W4 that Clang can see (all
as errors, as they are under warnings as errors).

    check.py STL_INCLUDE BUILD_DIR

STL_INCLUDE is the library's inc/ folder; BUILD_DIR a MinGW-w64 build with
compile_commands.json, which names the files and their -I and -D flags.
Headers Microsoft does not publish come from the stand-ins beside this
script and, for the rest of the C runtime and Windows, from mingw-w64's.
What no parse can show (the rest of cl's warnings, its limits) is listed in
doc/portability.md; check_test.py beside this script shows each kind of
fault failing the check.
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
# Clang 19's parser, which also finds what no warning of Clang's does.
QUERY = "clang-query-19"

# Visual Studio 2022 17.14 (cl 19.44), the release of the library's headers
# (the newest whose headers accept Clang 19); the UCRT; the build's own
# definitions under cl (CMakeLists.txt); mingw-w64's deprecations of the
# POSIX names, which follow the UCRT's, on, and its deprecations of "unsafe"
# calls off, as _CRT_SECURE_NO_WARNINGS turns the UCRT's off.
MSVC_FLAGS = [
    "--target=x86_64-pc-windows-msvc", "-fms-compatibility", "-fms-extensions",
    "-fms-compatibility-version=19.44", "-fgnuc-version=12", "-std=c++20",
    "-D_UCRT", "-D_CRT_SECURE_NO_WARNINGS", "-D__MINGW_MSVC_COMPAT_WARNINGS",
    "-D_CRT_SECURE_CPP_OVERLOAD_STANDARD_NAMES=1",
]

# cl's warnings at /W4 that Clang can see, each turned on with the numbers of
# cl's that it stands for; the msvc preset makes them errors.
CL_WARNINGS = [
    ("-Wshadow-all", "C4456-C4459: a declaration hides a local, a parameter, a member or a global"),
    ("-Wshorten-64-to-32", "C4267, C4244: a 64-bit integer into 32 bits"),
    ("-Wimplicit-int-conversion", "C4244: an integer into a narrower one"),
    ("-Wimplicit-float-conversion", "C4244, C4305: a floating value into a narrower one"),
    ("-Wfloat-conversion", "C4244: a floating value into an integer"),
    ("-Wsign-compare", "C4018, C4389: a signed and an unsigned integer compared"),
    ("-Wunreachable-code", "C4702: code that can never run"),
]
PARSE_FLAGS = MSVC_FLAGS + ["-Werror", "-Wno-unknown-pragmas"] + [w for w, _ in CL_WARNINGS]

# cl's C4146 (unary minus on an unsigned type, whose result stays unsigned)
# has no warning in Clang: it is found in the parsed code as an expression
# of that shape outside the system's and the libraries' headers.
UNARY_MINUS = ('match unaryOperator(hasOperatorName("-"), hasType(isUnsignedInteger()), '
               'unless(isExpansionInSystemHeader()))')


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
    """Parses one compile command's file: (file, status, what was said). A
    status other than 0 is a fault: an error, a warning of cl's, or a unary
    minus on an unsigned type. The parser says its errors on standard error,
    and the expressions it matched on standard output."""
    command = entry.get("command") or shlex.join(entry["arguments"])
    arguments = [QUERY, "-c", "set output diag", "-c", UNARY_MINUS, entry["file"], "--"] + PARSE_FLAGS + \
        ["-isystem", stl, "-isystem", os.path.join(HERE, "include"), "-idirafter", MINGW_INCLUDE] + \
        project_flags(command, entry["directory"])
    result = subprocess.run(arguments, cwd=entry["directory"], capture_output=True, text=True, check=False)
    said = result.stderr + "".join(
        line.replace('note: "root" binds here', "error: unary minus on an unsigned type, whose result stays unsigned "
                     "(cl's C4146)") + "\n" for line in result.stdout.splitlines() if '"root" binds here' in line)
    return entry["file"], 1 if said or result.returncode != 0 else 0, said


def check(stl, entries):
    """Parses each entry, on every processor; the number of those that
    failed, each reported on standard error."""
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for name, status, said in pool.map(lambda e: parse(stl, e), entries):
            if status != 0:
                failed += 1
                print(f"--- {os.path.relpath(name, ROOT)}", file=sys.stderr)
                sys.stderr.write(said)
    return failed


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
    if not own:
        sys.exit(f"no file of the project in {build}/compile_commands.json")
    failed = check(stl, own)
    print(f"{len(own) - failed} of {len(own)} files parse against Microsoft's library, with cl's warnings that Clang "
          "can see")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
