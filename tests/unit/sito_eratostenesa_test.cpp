// The Sieve of Eratosthenes as the program calls it (sito_eratostenesa):
// exact lists at the small bounds where an off-by-one shows, the known
// counts of primes up to the largest bound in lists of that size, trial
// division at the boundaries of words, blocks and segments, whole lists
// against the plain sieve, the work shared out among threads, and what a
// small bound takes from the heap.

#include "sito_eratostenesa.h"

#include "cechy_procesora.h"
#include "platforma.h"
#include "sito_eratostenesa_wewnetrzne.h"
#include "slowo.h"

#include "counted_allocations.h"
#include "list_fingerprint.h"
#include "long_text.h"
#include "reference_primes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The independent reference: primality by trial division.
bool is_prime(std::int64_t k)
{
    if (k < 2) {
        return false;
    }
    for (std::int64_t d = 2; d * d <= k; ++d) {
        if (k % d == 0) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Bounds where an off-by-one in the marking limit or the collecting loop shows.

struct SmallBound {
    int n;
    std::vector<int> primes;
};

void PrintTo(const SmallBound& b, std::ostream* os)
{
    *os << "n = " << b.n;
}

class SieveSmallBound : public ::testing::TestWithParam<SmallBound> {};

TEST_P(SieveSmallBound, ListsExactlyThePrimesUpToIt)
{
    EXPECT_EQ(Sito_Eratostenesa(GetParam().n), GetParam().primes);
}

const std::vector<int> primes_to_113 = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31,  37,  41,  43,  47,
                                        53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113};

std::vector<int> primes_to(int n)
{
    std::vector<int> out;
    std::copy_if(primes_to_113.begin(), primes_to_113.end(), std::back_inserter(out), [n](int p) { return p <= n; });
    return out;
}

INSTANTIATE_TEST_SUITE_P(Edges, SieveSmallBound,
                         ::testing::Values(SmallBound{INT_MIN, {}}, SmallBound{-1, {}}, SmallBound{0, {}},
                                           SmallBound{1, {}}, SmallBound{2, {2}}, SmallBound{3, {2, 3}},
                                           SmallBound{4, {2, 3}}, SmallBound{5, {2, 3, 5}}, SmallBound{9, {2, 3, 5, 7}},
                                           SmallBound{25, {2, 3, 5, 7, 11, 13, 17, 19, 23}},
                                           SmallBound{30, {2, 3, 5, 7, 11, 13, 17, 19, 23, 29}},
                                           SmallBound{49, primes_to(48)}, SmallBound{113, primes_to(113)},
                                           SmallBound{121, primes_to(120)}),
                         [](const auto& instance) {
                             const int n = instance.param.n;
                             return n < 0 ? "minus" + std::to_string(-static_cast<long long>(n)) : std::to_string(n);
                         });

// ---------------------------------------------------------------------------
// Known prime counts pi(x), with the largest prime not above x. The list is
// sized once, before collecting, from a close upper bound of the count: its
// capacity is never more than a small margin above the true count (a list
// grown by doubling would take up to twice the memory, 800 MiB rather than
// 401 MiB at the top).

struct KnownCount {
    int x;
    std::size_t count;
    int last;
};

void PrintTo(const KnownCount& k, std::ostream* os)
{
    *os << "x = " << k.x;
}

// The room a list of `count` primes may have beyond them: a quarter for
// small counts, whose bounds are looser, and 0.1 % from a million on.
std::size_t capacity_margin(int x, std::size_t count)
{
    return x < 1000000 ? count / 4 + 2 : count / 1000;
}

class SieveKnownCount : public ::testing::TestWithParam<KnownCount> {};

TEST_P(SieveKnownCount, MatchesPiInAListOfThatSize)
{
    const KnownCount& known = GetParam();
    const std::vector<int> primes = Sito_Eratostenesa(known.x);
    ASSERT_EQ(primes.size(), known.count);
    EXPECT_EQ(primes.front(), 2);
    EXPECT_EQ(primes.back(), known.last);
    EXPECT_TRUE(std::adjacent_find(primes.begin(), primes.end(), std::greater_equal<>()) == primes.end())
        << "the list is not strictly ascending";
    EXPECT_LE(primes.capacity(), known.count + capacity_margin(known.x, known.count));
}

// A billion is labelled slow (tests/unit/CMakeLists.txt). The largest bound,
// where a 32-bit overflow in the sizes would show, takes 1.3 to 1.6 s (AMD
// EPYC) and is the one run at that bound in the quick loop (not under an
// emulator, where it is labelled slow).
INSTANTIATE_TEST_SUITE_P(Bounds, SieveKnownCount,
                         ::testing::Values(KnownCount{10, 4, 7}, KnownCount{100, 25, 97}, KnownCount{1000, 168, 997},
                                           KnownCount{10000, 1229, 9973}, KnownCount{100000, 9592, 99991},
                                           KnownCount{1000000, 78498, 999983}, KnownCount{10000000, 664579, 9999991},
                                           KnownCount{100000000, 5761455, 99999989},
                                           KnownCount{1000000000, 50847534, 999999937},
                                           KnownCount{INT_MAX, 105097565, INT_MAX}),
                         [](const auto& instance) { return std::to_string(instance.param.x); });

// ---------------------------------------------------------------------------
// Cross-checks against trial division.

// Every bound up to a few thousand gives exactly the primes up to it; the
// calls also run in an order that would expose state kept between calls.
TEST(SieveCrossCheck, EveryBoundUpTo3000MatchesTrialDivision)
{
    std::vector<int> expected;
    for (int n = -3; n <= 3000; ++n) {
        if (is_prime(n)) {
            expected.push_back(n);
        }
        ASSERT_TRUE(same_list(Sito_Eratostenesa(n), expected)) << "n = " << n;
    }
    for (int n = 3000; n >= 2900; --n) {
        ASSERT_EQ(Sito_Eratostenesa(n).size(),
                  std::count_if(expected.begin(), expected.end(), [n](int p) { return p <= n; }))
            << "n = " << n;
    }
}

// For a large bound, the numbers just below it are listed exactly when they
// are prime, and the list ends at the largest such prime.
void expect_tail_matches_trial_division(int n, int window)
{
    const std::vector<int> primes = Sito_Eratostenesa(n);
    const int from = std::max(2, n - window + 1);
    const auto first = std::lower_bound(primes.begin(), primes.end(), from);
    std::vector<int> tail(first, primes.end());
    std::vector<int> expected;
    for (std::int64_t k = from; k <= n; ++k) {
        if (is_prime(k)) {
            expected.push_back(static_cast<int>(k));
        }
    }
    EXPECT_TRUE(same_list(tail, expected)) << "n = " << n;
    ASSERT_FALSE(primes.empty());
    EXPECT_TRUE(std::adjacent_find(primes.begin(), primes.end(), std::greater_equal<>()) == primes.end())
        << "n = " << n << ": the list is not strictly ascending";
}

class SieveTail : public ::testing::TestWithParam<int> {};

TEST_P(SieveTail, MatchesTrialDivision)
{
    expect_tail_matches_trial_division(GetParam(), 3000);
}

// Powers of two and their neighbours fall on word and block boundaries of a
// packed flag array, multiples of 960960 where a 30030-periodic pattern of
// 64-bit words repeats; squares of primes are the last composites a pass
// must reach. 2147117569 is 46337 squared, the largest square of a prime in
// the int range; it and INT_MAX - 1 take seconds each (tests/unit/CMakeLists.txt).
INSTANTIATE_TEST_SUITE_P(Boundaries, SieveTail,
                         ::testing::Values(4095, 4096, 4097, 32767, 32768, 32769, 65535, 65536, 65537, 262143, 262144,
                                           262145, 524287, 524288, 524289, 1048575, 1048576, 1048577, 2097151, 2097152,
                                           2097153, 4194303, 4194304, 4194305, 994009, 1018081, 960959, 960960, 960961,
                                           1921919, 1921920, 1921921, 9999991, 16777215, 16777216, 16777217, 99460729,
                                           2147117569, INT_MAX - 1),
                         [](const auto& instance) { return std::to_string(instance.param); });

// ---------------------------------------------------------------------------
// The whole list against the plain sieve, across several segments (1048576
// numbers each) and periods of the word patterns (960960 numbers for 2..13,
// 64p for each of 17..61): a composite let in or a prime lost anywhere shows.

static_assert(slowa_segmentu * bity_slowa == 1048576, "the bounds below are chosen for segments of 2^20 numbers");

class SieveWholeList : public ::testing::TestWithParam<int> {};

TEST_P(SieveWholeList, EqualsThePlainSieve)
{
    const int n = GetParam();
    EXPECT_TRUE(same_list(Sito_Eratostenesa(n), reference_primes(n)));
}

INSTANTIATE_TEST_SUITE_P(Spans, SieveWholeList, ::testing::Values(3 * 960960 + 17, 4 * 1048576 + 17, 9699690),
                         [](const auto& instance) { return std::to_string(instance.param); });

// ---------------------------------------------------------------------------
// The sieve on several threads: each takes pieces of the flags (here of one
// segment, 1048576 numbers, so that small bounds have many), sets its sieving
// primes anew at a piece that does not follow its last, and puts its primes
// into the list in turn. Whole lists against the plain sieve where a piece
// ends on a segment's edge, on a prime, on a prime's square, and just past
// each; with more threads than pieces; where threads cannot be started.

struct Sharing {
    unsigned threads;
    int n;
};

void PrintTo(const Sharing& s, std::ostream* os)
{
    *os << s.threads << " threads up to " << s.n;
}

// How many threads the sieve asked for beyond the calling one, and how many
// of them started; each is started where `start_allowed` says so.
std::atomic<int> threads_asked_for{0};
std::atomic<int> threads_started{0};
std::atomic<int> start_allowed{INT_MAX};

bool counted_start(platforma::Watek& watek, platforma::Watek::Praca praca, void* dane)
{
    const bool started = threads_asked_for.fetch_add(1) < start_allowed.load() && uruchom_watek(watek, praca, dane);
    threads_started += started ? 1 : 0;
    return started;
}

std::vector<int> shared_sieve(int n, unsigned threads, std::size_t segments, int starts_allowed = INT_MAX)
{
    threads_asked_for = 0;
    threads_started = 0;
    start_allowed = starts_allowed;
    return sito_z_dekoderem(n, najszybszy_dekoder(cechy_procesora()),
                            {.watki = threads, .segmenty = segments, .najmniej = 1, .uruchom = counted_start});
}

class SieveShared : public ::testing::TestWithParam<Sharing> {};

TEST_P(SieveShared, EqualsThePlainSieve)
{
    const Sharing s = GetParam();
    EXPECT_TRUE(same_list(shared_sieve(s.n, s.threads, 1), reference_primes(s.n)));
    const auto pieces = static_cast<int>((static_cast<std::uint64_t>(s.n) + 1048576) / 1048576);
    EXPECT_EQ(threads_asked_for, static_cast<int>(std::min<unsigned>(s.threads, pieces)) - 1);
    EXPECT_EQ(threads_started, threads_asked_for) << "threads that could not be started: the list is one thread's";
}

// 2097152 is the second piece's end; 3145721 and 3145739 the primes on
// either side of the third's (3145728); 2093809 = 1447 squared lies in the
// second piece, before a thread starts the third, and 2105401 = 1451 squared
// just inside the third; 9699690 runs over ten pieces; 2 threads for
// 1048575 (one piece), 3 for 3145739 (four) and 8 for 9699690 (ten) are
// more than there are pieces for some of them.
INSTANTIATE_TEST_SUITE_P(
    Pieces, SieveShared,
    ::testing::Values(Sharing{2, 1048575}, Sharing{2, 1048576}, Sharing{2, 2097151}, Sharing{2, 2097152},
                      Sharing{2, 2097153}, Sharing{2, 3145721}, Sharing{2, 3145722}, Sharing{3, 3145739},
                      Sharing{3, 3145740}, Sharing{2, 2093809}, Sharing{2, 2093810}, Sharing{2, 2105401},
                      Sharing{2, 2105402}, Sharing{2, 9699690}, Sharing{3, 9699690}, Sharing{8, 9699690}),
    [](const auto& instance) {
        return std::to_string(instance.param.threads) + "_threads_" + std::to_string(instance.param.n);
    });

// One thread is the calling one: none is started, and the list is exact.
// Nor is one started for fewer segments than each thread must have.
TEST(SieveShared, OneThreadStartsNone)
{
    constexpr int n = 9699690;
    const std::vector<int> expected = reference_primes(n);
    EXPECT_TRUE(same_list(shared_sieve(n, 1, 1), expected));
    EXPECT_EQ(threads_asked_for, 0);
    threads_asked_for = 0;
    EXPECT_TRUE(same_list(sito_z_dekoderem(n, najszybszy_dekoder(cechy_procesora()),
                                           {.watki = 2, .najmniej = 10, .uruchom = counted_start}),
                          expected));
    EXPECT_EQ(threads_asked_for, 0) << "a thread for 10 segments where each must have 10";
}

// Pieces of four segments as the program takes them, the last one a word:
// 33554433 is 32 segments and a word, nine pieces.
TEST(SieveShared, PiecesOfSeveralSegmentsWithAShortLastOne)
{
    constexpr int n = 33554433;
    EXPECT_TRUE(same_list(shared_sieve(n, 2, segmenty_kawalka), reference_primes(n)));
    EXPECT_EQ(threads_started, 1);
}

// A thread that cannot be started leaves its share to the others, the
// calling thread at least: never a failure, and the same list.
TEST(SieveShared, ThreadsThatCannotBeStartedLeaveTheirShare)
{
    constexpr int n = 9699690;
    const std::vector<int> expected = reference_primes(n);
    for (const int starts : {0, 1}) {
        SCOPED_TRACE(std::to_string(starts) + " of 3 threads started");
        EXPECT_TRUE(same_list(shared_sieve(n, 4, 1, starts), expected));
        EXPECT_EQ(threads_asked_for, 3);
        EXPECT_EQ(threads_started, starts);
    }
}

// The largest bound on two threads in pieces as the program takes them:
// its count and last prime, and the same list as on one thread (which the
// tests above check against known counts), compared by its hash so that
// the two lists of 401 MiB are never held at once.
TEST(SieveShared, LargestBoundAsOnOneThread)
{
    const Fingerprint one_thread = fingerprint(shared_sieve(INT_MAX, 1, segmenty_kawalka));
    const std::vector<int> primes = shared_sieve(INT_MAX, 2, segmenty_kawalka);
    EXPECT_EQ(threads_started, 1);
    ASSERT_EQ(primes.size(), 105097565U);
    EXPECT_EQ(primes.back(), INT_MAX);
    EXPECT_EQ(fingerprint(primes), one_thread);
}

// ---------------------------------------------------------------------------
// What the sieve takes from the heap for a small bound: only what such a
// bound reads, not the pattern's whole period or buffers sized for the
// largest bound, which would be most of a short run's work. Counted by the
// operator new of counted_allocations.cpp, which this program is linked
// with.

// Whether a test of this process other than the one running has started:
// ctest runs each test in a process of its own, the test program run alone
// runs them all in one.
bool another_test_ran_first()
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo* test = suite.GetTestInfo(t);
            if (test != unit.current_test_info() && test->result()->start_timestamp() != 0) {
                return true;
            }
        }
    }
    return false;
}

Allocations taken_by_sieve(int n)
{
    std::vector<int> list;
    const Allocations taken = allocations_of([&] { list = Sito_Eratostenesa(n); });
    EXPECT_FALSE(list.empty());
    return taken;
}

// At bound 30 one word of flags is read: a few dozen allocations of some
// bytes each (3.1 KB in 25 allocations today). The pattern's whole period would be
// 119 KiB, its tables whole 28 KiB, a collecting buffer for the largest
// bound 64 KiB.
TEST(SieveAllocations, SmallBoundTakesOnlyWhatItReads)
{
    // The first call of this process, as at the program's start: whatever
    // is built once for every later call is counted too, which a test run
    // before this one would have built.
    if (another_test_ran_first()) {
        GTEST_SKIP() << "another test of this process ran first; this one counts the sieve's first call, run alone "
                        "(as ctest runs each test)";
    }
    const Allocations small = taken_by_sieve(30);
    EXPECT_LE(small.bytes, 8192U) << small.count << " allocations";
    EXPECT_LE(small.count, 64U) << small.bytes << " bytes";
    // A bound of several segments takes its list (216816 primes, 867 KB),
    // a segment (128 KiB), a collecting buffer (64 KiB) and little more
    // once the whole pattern is built (by the first such bound): not the
    // pattern again for each segment (147 KiB each).
    (void)taken_by_sieve(3000000);
    const Allocations large = taken_by_sieve(3000000);
    EXPECT_LE(large.bytes, 216816U * 4 + (256U << 10)) << large.count << " allocations";
}

} // namespace
