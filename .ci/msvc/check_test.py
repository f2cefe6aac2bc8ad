#!/usr/bin/env python3
"""Shows that check.py finds each kind of fault it is for: a small source
with one fault of each kind must fail the parse, saying the fault, and a
clean source that uses the library must pass it. Each warning of cl's that
check.py turns on has a case here.

    check_test.py STL_INCLUDE
"""

import concurrent.futures
import os
import sys
import tempfile

import check

# Each case: its name; the number of cl's fault it stands for; the source;
# the warning of check.CL_WARNINGS that shows it (None: another part of the
# check); what the check must say.
CASES = [
    ("local_hides_a_global", "C4459", "namespace { int prompt = 1; }\nint f() { int prompt = 2; return prompt; }",
     "-Wshadow-all", "[-Werror,-Wshadow]"),
    ("local_hides_a_local", "C4456", "int f(int n) { int k = n; { int k = 2; n += k; } return n + k; }",
     "-Wshadow-all", "[-Werror,-Wshadow]"),
    ("local_hides_a_parameter", "C4457", "int f(int n) { { int n = 2; return n; } }", "-Wshadow-all",
     "[-Werror,-Wshadow]"),
    ("local_hides_a_member", "C4458", "struct S { int n = 0; int f() { int n = 2; return n; } };", "-Wshadow-all",
     "[-Werror,-Wshadow]"),
    ("parameter_hides_a_member", "C4458", "struct S { int n; explicit S(int n) : n(n) {} };", "-Wshadow-all",
     "[-Werror,-Wshadow-field-in-constructor]"),
    ("size_t_into_int", "C4267", "#include <cstddef>\nint f(std::size_t n) { return n; }", "-Wshorten-64-to-32",
     "[-Werror,-Wshorten-64-to-32]"),
    ("int_into_char", "C4244", "char f(int n) { return n; }", "-Wimplicit-int-conversion",
     "[-Werror,-Wimplicit-int-conversion]"),
    ("double_into_float", "C4244", "float f(double x) { return x; }", "-Wimplicit-float-conversion",
     "[-Werror,-Wimplicit-float-conversion]"),
    ("double_into_int", "C4244", "int f(double x) { return x; }", "-Wfloat-conversion", "[-Werror,-Wfloat-conversion]"),
    ("signed_below_unsigned", "C4018", "bool f(int a, unsigned b) { return a < b; }", "-Wsign-compare",
     "[-Werror,-Wsign-compare]"),
    ("signed_equal_to_unsigned", "C4389", "bool f(int a, unsigned b) { return a == b; }", "-Wsign-compare",
     "[-Werror,-Wsign-compare]"),
    ("code_after_return", "C4702", "int f(int n) { return n; n += 1; }", "-Wunreachable-code",
     "[-Werror,-Wunreachable-code]"),
    ("unary_minus_on_unsigned", "C4146", "unsigned f(unsigned n) { return -n; }", None, "(cl's C4146)"),
    ("unary_minus_on_unsigned_long_long", "C4146", "unsigned long long f(unsigned long long n) { return -n; }", None,
     "(cl's C4146)"),
    # Faults of the library and the C runtime, beside cl's warnings.
    ("iterator_taken_for_a_pointer", "C3535", "#include <array>\nint f() { std::array<int, 2> a{}; auto* p = a.begin(); "
     "return *p; }", None, "incompatible initializer"),
    ("deprecated_posix_name", "C4996", "#include <cstdio>\n#include <io.h>\nint f() { return fileno(stdin); }", None,
     "[-Werror,-Wdeprecated-declarations]"),
]

# Each of cl's warnings at work in a clean source that uses the library.
CLEAN = """#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
const int prompt = 1;
}

struct S {
    int n;
    explicit S(int m) : n(m) {}
    int f() const { return n + prompt; }
};

std::int64_t f(const std::vector<int>& v, unsigned u)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        sum += v[i];
    }
    const std::array<int, 2> a{1, 2};
    const auto p = a.begin();
    return sum + *p + static_cast<std::int64_t>(0U - u) + S(prompt).f() + static_cast<int>(std::string("ab").size());
}
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    stl = os.path.abspath(sys.argv[1])
    problems = []
    shown = {flag for *_, flag, _ in CASES}
    for flag, numbers in check.CL_WARNINGS:
        if flag not in shown:
            problems.append(f"no case shows {flag} ({numbers}) failing the check")
    with tempfile.TemporaryDirectory() as scratch:
        entries = []
        for name, _, source, *_ in CASES + [("clean", "", CLEAN)]:
            path = os.path.join(scratch, name + ".cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(source)
            entries.append({"directory": scratch, "file": path, "command": f"c++ -c {path}"})
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
            results = list(pool.map(lambda e: check.parse(stl, e), entries))
    for (name, number, _, _, expected), (_, status, said) in zip(CASES, results):
        if status == 0:
            problems.append(f"{name} ({number}) passed the check")
        elif expected not in said:
            problems.append(f"{name} ({number}) failed the check without saying {expected}:\n{said}")
    _, status, said = results[-1]
    if status != 0:
        problems.append(f"the clean source failed the check:\n{said}")
    for text in problems:
        print(f"check_test.py: {text}", file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"check.py: each of {len(CASES)} planted faults failed it, saying so; the clean source passed")


if __name__ == "__main__":
    main()
