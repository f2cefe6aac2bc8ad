// How a fuzz target reports a difference: a short line on standard error,
// then abort(), which the fuzzer takes for a finding (and the replay of the
// corpus for a failed test). Long texts are never printed whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void fail(std::string_view what)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// `what`, with the sizes of the two texts and where they first differ.
[[noreturn]] inline void fail(std::string_view what, std::string_view expected, std::string_view actual)
{
    const auto differs = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    std::fprintf(stderr, "%.*s: expected %zu bytes, got %zu; they differ from byte %zu\n",
                 static_cast<int>(what.size()), what.data(), expected.size(), actual.size(),
                 static_cast<std::size_t>(differs.first - expected.begin()));
    std::abort();
}

} // namespace fuzz
