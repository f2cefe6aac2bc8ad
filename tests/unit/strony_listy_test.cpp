// How the list's pages are asked for ahead of the primes written into it
// (strony_listy.h): every entry asked for before it is written, in whole
// steps that follow one another, never far ahead, for lists of every size
// the sieve fills.

#include "strony_listy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <vector>

namespace {

struct Filling {
    std::size_t capacity;         // entries reserved
    std::size_t primes_a_segment; // entries appended after each ask
};

void PrintTo(const Filling& f, std::ostream* os)
{
    *os << f.capacity << " entries, " << f.primes_a_segment << " a segment";
}

class PagesAhead : public ::testing::TestWithParam<Filling> {};

// The list filled as the sieve fills it: before each segment's primes are
// appended the policy is asked, and what it returns is taken. Every entry
// must have been asked for before it is written, in whole steps that follow
// one another, never far ahead of the filling, and the whole storage in
// the end, counted in bytes.
TEST_P(PagesAhead, EveryEntryIsAskedForInStepsJustBeforeItIsWritten)
{
    const auto [capacity, per_segment] = GetParam();
    const std::size_t all_bytes = capacity * sizeof(int);
    std::size_t asked = 0;
    std::size_t filled = 0;
    std::vector<Strony> steps;
    while (filled < capacity) {
        const std::size_t before = asked;
        const Strony step = strony_naprzod(asked, filled, capacity);
        ASSERT_EQ(step.od, before) << "after " << filled << " entries: the step does not start where the last ended";
        ASSERT_EQ(asked, before + step.bajty) << "after " << filled << " entries: the asked end did not move on";
        if (step.bajty != 0) {
            steps.push_back(step);
        }
        const std::size_t next = std::min(capacity, filled + per_segment);
        ASSERT_GE(asked, next * sizeof(int)) << "entries up to " << next << " written before they were asked for";
        ASSERT_LE(asked, (filled + zapas_listy + krok_listy) * sizeof(int))
            << "after " << filled << " entries: asked far ahead of the filling";
        filled = next;
    }
    EXPECT_EQ(asked, all_bytes);
    for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
        EXPECT_EQ(steps[k].bajty, krok_listy * sizeof(int)) << "step " << k << " of " << steps.size();
    }
    // With everything asked for, nothing more is.
    const Strony none = strony_naprzod(asked, filled, capacity);
    EXPECT_EQ(none.bajty, 0U);
    EXPECT_EQ(asked, all_bytes);
}

// One step, exactly one step, a step and one entry, many steps; the primes
// of the fullest segment (the first, 82025) and of one at the top bound.
INSTANTIATE_TEST_SUITE_P(Lists, PagesAhead,
                         ::testing::Values(Filling{1, 1}, Filling{25, 25}, Filling{82025, 82025},
                                           Filling{krok_listy, 82025}, Filling{krok_listy + 1, 82025},
                                           Filling{3 * krok_listy + 12345, 82025}, Filling{105135177, 48730}));

// Every count of primes a segment can give, from one (the last segment of a
// list, or the only one) to the 82025 of the first, each filling a list as
// large as that many segments of it make at the largest bound (2048 of them,
// in a list of at most 105135177 entries): whatever the list's size and
// wherever the steps fall against the segments, every entry is asked for
// before it is written. The first count that fails is reported.
TEST(PagesAheadSweep, EveryCountASegmentCanGiveIsAskedForBeforeItIsWritten)
{
    constexpr std::size_t most_a_segment = 82025;
    constexpr std::size_t segments_at_the_top = 2048;
    constexpr std::size_t list_at_the_top = 105135177;
    for (std::size_t per_segment = 1; per_segment <= most_a_segment; ++per_segment) {
        const std::size_t capacity = std::min(list_at_the_top, per_segment * segments_at_the_top);
        std::size_t asked = 0;
        for (std::size_t filled = 0; filled < capacity;) {
            (void)strony_naprzod(asked, filled, capacity);
            const std::size_t next = std::min(capacity, filled + per_segment);
            if (asked < next * sizeof(int)) {
                FAIL() << per_segment << " a segment, " << capacity << " entries: entries up to " << next
                       << " written with " << asked / sizeof(int) << " asked for";
            }
            filled = next;
        }
        ASSERT_EQ(asked, capacity * sizeof(int)) << per_segment << " a segment: the list was not all asked for";
    }
}

} // namespace
