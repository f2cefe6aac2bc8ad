// Comparing long texts and long lists so that a failure reports a few
// lines (the sizes and the first difference) rather than both whole,
// which for a listing of millions of primes would take gigabytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace long_text_detail {

// Line `start` of `text` (up to its line end), cut to 80 characters, with
// CR, LF and other control characters made visible.
inline std::string shown_line(std::string_view text, std::size_t start)
{
    std::string shown = "\"";
    for (std::size_t k = start; k < text.size() && k < start + 80; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            shown += "\\n";
            break;
        }
        if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c >= 0x7f) {
            constexpr std::string_view hex = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4U];
            shown += hex[c & 15U];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (start >= text.size()) {
        return "(past the end)";
    }
    return shown + "\"";
}

} // namespace long_text_detail

// Whether `got` is `expected`; where not, both sizes, and the first line
// where they differ as each has it.
inline ::testing::AssertionResult same_text(std::string_view got, std::string_view expected)
{
    if (got == expected) {
        return ::testing::AssertionSuccess();
    }
    const auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin());
    const std::size_t line_start =
        got.substr(0, at).rfind('\n') == std::string_view::npos ? 0 : got.substr(0, at).rfind('\n') + 1;
    const auto line = 1 + std::count(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(line_start), '\n');
    return ::testing::AssertionFailure() << "got " << got.size() << " bytes, expected " << expected.size()
                                         << "; first difference at byte " << at << ", line " << line
                                         << ":\n  got:      " << long_text_detail::shown_line(got, line_start)
                                         << "\n  expected: " << long_text_detail::shown_line(expected, line_start);
}

// Whether `got` is `expected`; where not, both sizes, and the first entry
// where they differ as each has it.
template <typename T>::testing::AssertionResult same_list(const std::vector<T>& got, const std::vector<T>& expected)
{
    if (got == expected) {
        return ::testing::AssertionSuccess();
    }
    const auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin());
    auto failure = ::testing::AssertionFailure();
    failure << "got " << got.size() << " entries, expected " << expected.size() << "; first difference at entry " << at
            << ": got ";
    if (at < got.size()) {
        failure << got[at];
    } else {
        failure << "(past the end)";
    }
    failure << ", expected ";
    if (at < expected.size()) {
        failure << expected[at];
    } else {
        failure << "(past the end)";
    }
    return failure;
}
