// Writing the listing (zapis): the numbers as decimal text through blocks
// of every size, each write whole lines that reach the block, a refused
// write reported with its reason, and a slow reader of a non-blocking pipe
// waited for without spinning.

#include "zapis.h"

#include "cechy_procesora.h"
#include "formatowanie.h"

#include "long_text.h"
#include "platforma.h"
#include "way_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

const std::string header = std::string("Naglowek") + std::string(platforma::koniec_wiersza);

// What the listing must look like: the header, then std::to_string of each
// number, one per line.
std::string expected_lines(const std::vector<int>& numbers)
{
    std::string text = header;
    for (const int x : numbers) {
        text += std::to_string(x) + std::string(platforma::koniec_wiersza);
    }
    return text;
}

// The descriptor under a stream, by the name each C library gives it
// (Windows' calls the POSIX one deprecated).
int descriptor_of(std::FILE* file)
{
#ifdef _WIN32
    return ::_fileno(file);
#else
    return ::fileno(file);
#endif
}

std::string written(const std::vector<int>& numbers, std::size_t block, Formater way)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(zapisz_wykaz(descriptor_of(file), header, numbers, block, way));
    // The writes went past the stream's buffer; seeking makes it read them.
    std::rewind(file);
    std::string text;
    std::array<char, 1 << 16> buffer{};
    for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
        text.append(buffer.data(), got);
    }
    std::fclose(file);
    return text;
}

// Block sizes from a line each to the program's own, with each way of
// formatting this processor runs.
class WritingNumbers : public ::testing::TestWithParam<std::tuple<SposobFormatowania, std::size_t>> {
protected:
    std::string written_here(const std::vector<int>& numbers) const
    {
        return written(numbers, std::get<1>(GetParam()), std::get<0>(GetParam()).funkcja);
    }
};

// Lengths from 1 to 10 digits, zeros inside the last four digits, the same
// leading part repeated with different endings, and any order and sign.
TEST_P(WritingNumbers, MatchesDecimalText)
{
    const std::vector<int> numbers = {0,          1,         9,         10,       9999,      10000,      10001,
                                      10007,      10070,     10700,     17000,    99999,     100000,     123450009,
                                      123450010,  123459999, 123460000, 99999999, 100000000, 100000007,  999999937,
                                      1000000000, INT_MAX,   12,        -1,       -10000,    -123456789, INT_MIN,
                                      20000,      20000,     5};
    EXPECT_TRUE(same_text(written_here(numbers), expected_lines(numbers)));
}

// The writer keeps the text above a number's last four digits with the
// range of 10000 numbers that share it: consecutive primes where that text
// gains a digit, the largest int, a number below 10000 between large ones
// (which has no such text), pairs of which only one is in the range kept,
// and runs of one range longer than sixteen broken by another number.
TEST_P(WritingNumbers, KeptLeadingTextChangesLengthExactly)
{
    std::vector<std::vector<int>> lists = {
        {9973, 10007, 99991, 100003, 999983, 1000003, 9999991, 10000019},
        {99999989, 100000007, 999999937, 1000000007, 2147483629, 2147483647},
        {19997, 20011, 5, 20021, 10000, 9999, 19999, 20000, 0, 10001},
        {123459999, 123460000, 123460001, 123449999, 123450000, INT_MAX - 1, INT_MAX, INT_MIN, INT_MIN + 1},
    };
    // Runs of one range longer than sixteen, broken by a small number, a
    // negative one, a number of another range and one far below.
    std::vector<int> runs;
    for (const int breaker : {7, -20, 98760000, 10000, 0}) {
        for (int k = 0; k < 37; ++k) {
            runs.push_back(k == 21 ? breaker : 123450000 + 9999 - 13 * k);
        }
    }
    lists.push_back(runs);
    for (const std::vector<int>& numbers : lists) {
        EXPECT_TRUE(same_text(written_here(numbers), expected_lines(numbers))) << numbers.front();
    }
}

// More than one block of output, so that blocks meet at every possible place.
TEST_P(WritingNumbers, ManyBlocksMatchDecimalText)
{
    std::vector<int> numbers;
    for (int x = 99990001; numbers.size() < 300000; x += 7) {
        numbers.push_back(x);
    }
    EXPECT_TRUE(same_text(written_here(numbers), expected_lines(numbers)));
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, WritingNumbers,
                         ::testing::Combine(::testing::ValuesIn(formatery(cechy_procesora())),
                                            ::testing::Values(1, 7, 4093, blok_terminala, blok_pliku)),
                         [](const auto& instance) {
                             return std::string(std::get<0>(instance.param).nazwa) + "_block_" +
                                    std::to_string(std::get<1>(instance.param));
                         });

#ifndef _WIN32
// Over a datagram socket every write arrives as a datagram of its own, so
// the datagrams show where the writer flushed. (Every POSIX system has
// local datagram sockets; macOS refuses sequenced packets.) The few short
// lines fit in the socket's queue, and all of them are in it once the
// writer returns.
std::vector<std::string> packets_written(const std::vector<int>& numbers, std::size_t block)
{
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, ends), 0);
    EXPECT_TRUE(zapisz_wykaz(ends[0], header, numbers, block));
    ::close(ends[0]);
    std::vector<std::string> packets;
    std::string packet(1 << 16, '\0');
    for (ssize_t got = 0; (got = ::recv(ends[1], packet.data(), packet.size(), MSG_DONTWAIT)) > 0;) {
        packets.emplace_back(packet.data(), static_cast<std::size_t>(got));
    }
    ::close(ends[1]);
    return packets;
}

// Lines are gathered until they reach the block, then written whole; a
// header longer than the block goes on its own.
TEST(WritingNumbersFlush, EachWriteIsWholeLinesReachingTheBlock)
{
    const std::vector<int> numbers = {2, 3, 10007, 2147483647};
    EXPECT_EQ(packets_written(numbers, 1),
              (std::vector<std::string>{"Naglowek\n", "2\n", "3\n", "10007\n", "2147483647\n"}));
    EXPECT_EQ(packets_written(numbers, 8), (std::vector<std::string>{"Naglowek\n", "2\n3\n10007\n", "2147483647\n"}));
    EXPECT_EQ(packets_written(numbers, blok_terminala),
              (std::vector<std::string>{"Naglowek\n2\n3\n10007\n2147483647\n"}));
}

#endif

TEST(WritingNumbersFailure, RefusedWriteIsReportedWithItsReason)
{
    EXPECT_FALSE(zapisz_wykaz(-1, header, std::vector<int>{2, 3}, blok_pliku));
    EXPECT_STREQ(platforma::opis_bledu(), "nieprawidlowy deskryptor pliku");
}

#ifndef _WIN32
// The processor time this thread has taken, in seconds.
double thread_cpu_seconds()
{
    timespec t{};
    EXPECT_EQ(::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t), 0);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A non-blocking pipe whose reader is slow: the writer waits for it and
// delivers every byte, where a plain write loop would give up with EAGAIN.
// It sleeps while it waits: over the reader's first second, a wait that
// kept asking would take a processor's second.
TEST(WritingNumbersNonBlocking, LaggingReaderIsWaitedFor)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    std::vector<int> numbers;
    for (int x = 1000000; x < 1100000; ++x) {
        numbers.push_back(x);
    }
    std::string received;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::array<char, 4096> buffer{};
        for (ssize_t got = 0; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
            received.append(buffer.data(), static_cast<std::size_t>(got));
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    const double start = thread_cpu_seconds();
    const bool written = zapisz_wykaz(ends[1], header, numbers, blok_pliku);
    const double writing = thread_cpu_seconds() - start;
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(written) << platforma::opis_bledu();
    EXPECT_TRUE(same_text(received, expected_lines(numbers)));
    EXPECT_LT(writing, 0.2) << "seconds of processor time for a listing of 0.8 MB and a wait of 1 s";
}
#endif

} // namespace
