#include "platforma.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <vector>

namespace {

struct Range {
    std::size_t offset;
    std::size_t length;
};

// Asking for pages ahead is only a hint: whatever the range, whole pages or
// parts of them, what the memory holds stays as it was, inside and around.
TEST(ZajmijPamiec, KeepsWhatTheMemoryHolds)
{
    constexpr std::size_t page = 4096;
    const std::vector<Range> ranges = {
        {0, 0}, {1, 10}, {0, 8 * page}, {page / 2, 3 * page}, {page - 1, 2}, {3 * page + 5, 4 * page - 5},
    };
    for (const Range& r : ranges) {
        std::vector<unsigned char> memory(16 * page);
        std::iota(memory.begin(), memory.end(), static_cast<unsigned char>(r.offset));
        const std::vector<unsigned char> before = memory;
        platforma::zajmij_pamiec(memory.data() + r.offset, r.length);
        EXPECT_EQ(memory, before) << "offset " << r.offset << ", length " << r.length;
    }
}

} // namespace
