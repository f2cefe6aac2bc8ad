#include "platforma.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// The system's page size: 4 KiB on most, 16 or 64 KiB on some ARM systems.
std::size_t page_size()
{
#ifdef _WIN32
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

struct Range {
    std::size_t offset;
    std::size_t length;
};

// Asking for pages ahead is only a hint: whatever the range, whole pages or
// parts of them, what the memory holds stays as it was, inside and around.
TEST(ZajmijPamiec, KeepsWhatTheMemoryHolds)
{
    const std::size_t page = page_size();
    ASSERT_GT(page, 0U);
    const std::vector<Range> ranges = {
        {0, 0}, {1, 10}, {0, 8 * page}, {page / 2, 3 * page}, {page - 1, 2}, {3 * page + 5, 4 * page - 5},
    };
    for (const Range& r : ranges) {
        std::vector<unsigned char> memory(16 * page);
        std::iota(memory.begin(), memory.end(), static_cast<unsigned char>(r.offset));
        const std::vector<unsigned char> before = memory;
        platforma::zajmij_pamiec(memory.data() + r.offset, r.length);
        EXPECT_EQ(memory, before) << "offset " << r.offset << ", length " << r.length << ", page " << page;
    }
}

} // namespace
