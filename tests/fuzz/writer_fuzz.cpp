// The listing's writer against std::to_chars: an ascending list of ints
// drawn from the fuzzer's data, written in blocks of any size through
// writes the system shortens, interrupts and refuses, must come out as the
// header and then each number on a line of its own, in writes of whole
// lines that each reach the block (the last alone may be shorter). A
// refused write must be reported with its own reason, and nothing may be
// written after it.
//
// Data: five bytes, the header line, then the numbers.
//   0-1  the block, little-endian; 0xff in byte 1 is a file's block,
//        0xfe a terminal's;
//   2-3  the most a call takes, and how often calls are interrupted or
//        told to try again (scripted_system.h);
//   4    less '0', 0x80 and above: call number (this & 0x0f), counting
//        from 0 every call the system sees, interrupted and short ones
//        too, fails (EIO); 0x40 to 0x7f: that call takes nothing. A call
//        the system interrupts instead is not refused.
// The header is the text up to its first LF, which the system's line end
// replaces (and ends it where there is no LF); then four bytes give the
// first number (little-endian), and each byte after it the step to the
// next: byte + 1 below 0xf0, 2 ^ (byte - 0xe8) from there. The list stops
// before it would pass the largest int.

#include "fail.h"
#include "scripted_system.h"

#include "platforma.h"
#include "platforma_wewnetrzne.h"
#include "zapis.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) {
        return 0;
    }
    std::size_t blok = data[0] | (std::size_t{data[1]} << 8U);
    if (data[1] == 0xff) {
        blok = blok_pliku;
    } else if (data[1] == 0xfe) {
        blok = blok_terminala;
    }
    fuzz::Disturbances disturbances(data[2], data[3],
                                    data[0] | (data[1] << 8U) | (data[2] << 16U) | (std::uint32_t{data[4]} << 24U));
    fuzz::ScriptedOutput output;
    const auto failure = static_cast<std::uint8_t>(data[4] - '0');
    if (failure >= 0x80) {
        output.fails_at_call = failure & 0x0fU;
    } else if (failure >= 0x40) {
        output.takes_nothing_at_call = failure & 0x0fU;
    }

    const std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    const std::size_t header_end = rest.find('\n');
    std::string header(rest.substr(0, header_end));
    header += platforma::koniec_wiersza;
    std::vector<int> numbers;
    if (header_end != std::string_view::npos && rest.size() - header_end - 1 >= 4) {
        const std::string_view list = rest.substr(header_end + 1);
        std::int32_t first = 0;
        std::memcpy(&first, list.data(), 4);
        std::int64_t n = first;
        for (std::size_t k = 4; n <= std::numeric_limits<int>::max(); ++k) {
            numbers.push_back(static_cast<int>(n));
            if (k == list.size()) {
                break;
            }
            const auto step = static_cast<unsigned char>(list[k]);
            n += step < 0xf0 ? step + 1 : std::int64_t{1} << (step - 0xe8U);
        }
    }

    // The listing as it should be, and where each of its lines ends.
    std::string expected = header;
    std::set<std::size_t> line_ends{expected.size()};
    for (const int number : numbers) {
        std::array<char, 16> text{};
        expected.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), number).ptr);
        expected += platforma::koniec_wiersza;
        line_ends.insert(expected.size());
    }

    fuzz::scripted() = {&disturbances, nullptr, &output};
    const bool written = zapisz_wykaz(1, header, numbers, blok);
    fuzz::scripted() = {};

    // The calls, put back together into the writes the writer asked for: a
    // call that moved part of what it was given, or nothing for now, is
    // followed by one for the rest.
    std::vector<std::size_t> write_ends;
    const char* resumes = nullptr;
    std::size_t moved = 0;
    bool refused = false;
    int reason = 0;
    for (const fuzz::ScriptedOutput::Call& call : output.calls) {
        if (refused) {
            fuzz::fail("wrote on after a refused write");
        }
        if (resumes != nullptr && call.data != resumes) {
            fuzz::fail("a new write before the last was done");
        }
        if (call.refused) {
            refused = true;
            // A write that takes nothing and gives no reason: no room.
            reason = call.moved == 0 ? ENOSPC : EIO;
            continue;
        }
        const std::size_t n = call.moved < 0 ? 0 : static_cast<std::size_t>(call.moved);
        moved += n;
        resumes = n == call.asked ? nullptr : call.data + n;
        if (resumes == nullptr) {
            write_ends.push_back(moved);
        }
    }

    if (written == refused) {
        fuzz::fail(written ? "a refused write reported as success" : "failure reported without a refused write");
    }
    if (!written) {
        // The reason kept is the refusal's own, not that of an interrupted
        // call before it.
        const std::string kept = platforma::opis_bledu();
        errno = reason;
        platforma::wewnetrzne::porazka();
        if (kept != platforma::opis_bledu()) {
            fuzz::fail("the refusal kept as \"" + kept + "\", not \"" + platforma::opis_bledu() + "\"");
        }
        // Only what the writes before the refused one moved, and what the
        // refused one's earlier calls moved.
        if (expected.compare(0, output.written.size(), output.written) != 0) {
            fuzz::fail("the listing before the refusal", expected.substr(0, output.written.size()), output.written);
        }
        return 0;
    }
    if (output.written != expected) {
        fuzz::fail("the listing", expected, output.written);
    }
    const std::size_t threshold = std::max<std::size_t>(blok, 1);
    std::size_t start = 0;
    for (std::size_t k = 0; k < write_ends.size(); ++k) {
        const std::size_t end = write_ends[k];
        const auto line_end = line_ends.find(end);
        if (line_end == line_ends.end()) {
            fuzz::fail("a write that does not end on a line end");
        }
        const bool last = k + 1 == write_ends.size();
        const bool header_alone = k == 0 && end == header.size() && header.size() > threshold;
        if (!last && !header_alone && end - start < threshold) {
            fuzz::fail("a write short of the block before the last: " + std::to_string(end - start) + " of " +
                       std::to_string(threshold));
        }
        // It was written as soon as it reached the block: without its last
        // line it would not have. (The header alone is looked at only
        // once a number follows it.)
        const std::size_t before_last_line = line_end == line_ends.begin() ? 0 : *std::prev(line_end);
        if (before_last_line > start && before_last_line != header.size() && before_last_line - start >= threshold) {
            fuzz::fail("a write that reached the block a line before it was made");
        }
        start = end;
    }
    return 0;
}
