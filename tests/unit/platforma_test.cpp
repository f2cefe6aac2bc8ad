// The platform layer (platforma), the one part that talks to the system:
// its calls given a descriptor that is not open, the phrases of reasons no
// write shows, the memory hints (zajmij_pamiec, chce_duzych_stron), threads
// and the count of processors they may use, and on Windows its phrases for
// Windows' own codes and its view of NUL.

#include "platforma.h"
#include "platforma_wewnetrzne.h"

#include "huge_pages.h"
#include "one_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>

#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

// As in platforma_posix.cpp: older C library headers lack the name.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // NOLINT(cppcoreguidelines-macro-usage)
#endif

namespace {

// A descriptor that is not open, given to each call of the platform layer
// that takes one: the call fails with the reason a user would be told, and
// the process goes on (Visual Studio's C library would end it, were such a
// descriptor to reach it).
TEST(NotOpenDescriptor, EachCallFailsWithItsReason)
{
    constexpr int not_open = -1;
    char byte = 0;
    const struct {
        const char* name;
        std::function<bool()> fails;
    } calls[] = {
        {"czytaj", [&] { return !platforma::czytaj(not_open, &byte, 1).has_value(); }},
        {"zapisz_calosc", [] { return !platforma::zapisz_calosc(not_open, "2"); }},
        {"cofnij", [] { return !platforma::cofnij(not_open, 1); }},
        {"zamknij", [] { return !platforma::zamknij(not_open); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        // Another reason first, so that each row's own must replace it.
        platforma::wewnetrzne::zapamietaj({EIO});
        EXPECT_TRUE(call.fails());
        EXPECT_STREQ(platforma::opis_bledu(), "nieprawidlowy deskryptor pliku");
    }
    EXPECT_EQ(platforma::rodzaj_wejscia(not_open), platforma::RodzajWejscia::inne);
    EXPECT_FALSE(platforma::jest_terminalem(not_open));
}

// Two reasons that no refused write or read shows (a descriptor that is
// full or empty for now is waited for, an interrupted call is made again,
// and an interrupted close has closed), which the phrases still cover in
// case a call of the system gives them where it should not.
TEST(ReasonsNeverShownByAWrite, HaveTheirPhrases)
{
    const struct {
        int number;
        const char* phrase;
    } reasons[] = {
        {EAGAIN, "zasob chwilowo niedostepny"},
        {EINTR, "przerwane wywolanie systemowe"},
    };
    for (const auto& reason : reasons) {
        errno = reason.number;
        EXPECT_FALSE(platforma::wewnetrzne::porazka());
        EXPECT_STREQ(platforma::opis_bledu(), reason.phrase);
    }
}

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

// The work given to a thread runs on another thread and has ended once the
// thread goes out of scope, which waits for it; a thread starts once. Where
// the system tells (Linux), its stack is the small one asked for, not the C
// library's default of the stack limit (often 8 MiB of address space,
// which stays reserved after the thread ends; 2 MiB or more when there is
// no limit).
TEST(Watek, RunsTheWorkOnASmallStackAndIsWaitedFor)
{
    struct Work {
        std::thread::id ran_on;
        std::size_t stack = 0;
        std::atomic<bool> done{false};
    } work;
    const auto run = [](void* data) {
        auto& given = *static_cast<Work*>(data);
        // Long enough that a thread not waited for is seen still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        given.ran_on = std::this_thread::get_id();
#if defined(__linux__)
        pthread_attr_t attributes;
        if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
            (void)::pthread_attr_getstacksize(&attributes, &given.stack);
            (void)::pthread_attr_destroy(&attributes);
        }
#endif
        given.done = true;
    };
    {
        platforma::Watek watek;
        ASSERT_TRUE(watek.uruchom(run, &work));
        EXPECT_FALSE(watek.uruchom(run, &work)) << "a thread started twice";
    }
    EXPECT_TRUE(work.done) << "the thread was not waited for";
    EXPECT_NE(work.ran_on, std::this_thread::get_id());
#if defined(__linux__)
    EXPECT_GE(work.stack, platforma::Watek::stos);
    EXPECT_LE(work.stack, 2 * platforma::Watek::stos);
#endif
}

// The processors the process may run on, not the machine's: a thread held
// to one (as `taskset -c 0` holds a process) counts one. Where the system
// keeps no affinity, at least one.
TEST(LiczbaProcesorow, IsWhatTheAffinityAllows)
{
    EXPECT_GE(platforma::liczba_procesorow(), 1U);
#if defined(__linux__)
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2) {
        GTEST_SKIP() << "this process may run on one processor only";
    }
    EXPECT_GE(platforma::liczba_procesorow(), 2U);
    unsigned held_to_one = 0;
    std::thread([&] {
        const cpu_set_t one = first_processor_of(allowed);
        if (::sched_setaffinity(0, sizeof one, &one) == 0) {
            held_to_one = platforma::liczba_procesorow();
        }
    }).join();
    EXPECT_EQ(held_to_one, 1U);
#endif
}

struct Range {
    std::size_t offset;
    std::size_t length;
};

// Asking for pages ahead, or for huge pages, is only a hint: whatever the
// range, whole pages or parts of them, what the memory holds stays as it
// was, inside and around.
TEST(ZajmijPamiec, KeepsWhatTheMemoryHolds)
{
    const std::size_t page = page_size();
    ASSERT_GT(page, 0U);
    const std::vector<Range> ranges = {
        {0, 0}, {1, 10}, {0, 8 * page}, {page / 2, 3 * page}, {page - 1, 2}, {3 * page + 5, 4 * page - 5},
    };
    for (const auto hint : {platforma::zajmij_pamiec, platforma::chce_duzych_stron}) {
        for (const Range& r : ranges) {
            std::vector<unsigned char> memory(16 * page);
            std::iota(memory.begin(), memory.end(), static_cast<unsigned char>(r.offset));
            const std::vector<unsigned char> before = memory;
            hint(memory.data() + r.offset, r.length);
            EXPECT_EQ(memory, before) << "offset " << r.offset << ", length " << r.length << ", page " << page;
        }
    }
}

#if defined(MADV_POPULATE_WRITE)
// A fresh private mapping of `bytes`, in pages of the system's own size
// (no huge pages, which would take one fault for hundreds of pages) unless
// they are asked for.
class FreshMapping {
public:
    explicit FreshMapping(std::size_t bytes, bool huge_pages_allowed = false) : bytes_(bytes)
    {
        void* const memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            memory_ = static_cast<unsigned char*>(memory);
#ifdef MADV_NOHUGEPAGE
            if (!huge_pages_allowed) {
                (void)::madvise(memory_, bytes_, MADV_NOHUGEPAGE);
            }
#endif
        }
    }
    FreshMapping(const FreshMapping&) = delete;
    FreshMapping& operator=(const FreshMapping&) = delete;
    ~FreshMapping()
    {
        if (memory_ != nullptr) {
            ::munmap(memory_, bytes_);
        }
    }
    unsigned char* data() const
    {
        return memory_;
    }

private:
    std::size_t bytes_;
    unsigned char* memory_ = nullptr;
};

long minor_faults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The minor faults that writing a byte in each page costs.
long faults_writing(unsigned char* memory, std::size_t pages, std::size_t page)
{
    const long before = minor_faults();
    for (std::size_t k = 0; k < pages; ++k) {
        static_cast<volatile unsigned char*>(memory)[k * page] = 1;
    }
    return minor_faults() - before;
}

// Why the system gives no pages ahead, or empty: the kernel refuses the
// advice (Linux before 5.14), or takes it and gives nothing (an emulator
// that passes on no advice), which mincore tells.
std::string pages_ahead_unavailable(std::size_t page)
{
    constexpr std::size_t pages = 16;
    const FreshMapping probe(pages * page);
    if (probe.data() == nullptr) {
        return "cannot map memory for the probe";
    }
    if (::madvise(probe.data(), pages * page, MADV_POPULATE_WRITE) != 0) {
        return "this kernel refuses MADV_POPULATE_WRITE (Linux before 5.14)";
    }
    std::vector<unsigned char> resident(pages);
    if (::mincore(probe.data(), pages * page, resident.data()) != 0 ||
        std::any_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1U) == 0; })) {
        return "this system accepts MADV_POPULATE_WRITE but gives no pages for it";
    }
    return "";
}
#endif

// The hint is worth its call: the pages it was given for are written
// without a fault each. Counted as minor faults over a fresh mapping, with
// and without the hint (the faults counted without it show that this
// system counts a fault for each page first written).
TEST(ZajmijPamiec, SavesTheFaultOfEachPage)
{
#if defined(MADV_POPULATE_WRITE)
    const std::size_t page = page_size();
    const std::string unavailable = pages_ahead_unavailable(page);
    if (!unavailable.empty()) {
        GTEST_SKIP() << unavailable;
    }
    constexpr std::size_t pages = 2048;
    const FreshMapping plain(pages * page);
    const FreshMapping hinted(pages * page);
    ASSERT_NE(plain.data(), nullptr);
    ASSERT_NE(hinted.data(), nullptr);

    const long without_hint = faults_writing(plain.data(), pages, page);
    if (without_hint < static_cast<long>(pages / 2)) {
        GTEST_SKIP() << "this system counts " << without_hint << " faults for writing " << pages << " fresh pages";
    }
    platforma::zajmij_pamiec(hinted.data(), pages * page);
    const long with_hint = faults_writing(hinted.data(), pages, page);
    EXPECT_LT(with_hint, static_cast<long>(pages / 4)) << "writing " << pages << " pages given ahead cost " << with_hint
                                                       << " faults, against " << without_hint << " without the hint";
#else
    GTEST_SKIP() << "this system has no call to give pages ahead";
#endif
}

// Huge pages where the system gives them: the pages of the list's storage
// are written with a fault for each huge page, not each page. Counted over
// a fresh mapping that does not start on a huge page, as the list's storage
// seldom does: the whole huge pages inside are given, the ends are not.
TEST(ChceDuzychStron, WritesTheWholeHugePagesInsideWithAFaultEach)
{
    const std::string unavailable = huge_pages_unavailable();
    if (!unavailable.empty()) {
        GTEST_SKIP() << unavailable;
    }
#if defined(MADV_POPULATE_WRITE)
    const std::size_t page = page_size();
    constexpr std::size_t huge = std::size_t{2} << 20;
    constexpr std::size_t bytes = 10 * huge;
    const std::size_t pages = bytes / page;
    // Set against huge pages first, so that only the call under test can
    // give them, even where every mapping gets them unasked (`always`).
    const FreshMapping list(bytes + huge);
    ASSERT_NE(list.data(), nullptr);
    const auto start = reinterpret_cast<std::uintptr_t>(list.data()); // NOLINT
    unsigned char* const unaligned = list.data() + ((huge - start % huge) % huge) + 4 * page;
    platforma::chce_duzych_stron(unaligned, bytes);
    const long faults = faults_writing(unaligned, pages, page);
    EXPECT_LE(faults, static_cast<long>(9 + 2 * (huge / page)))
        << "writing " << pages << " pages asked for in huge pages cost " << faults << " faults";
#endif
}

#ifdef _WIN32
// Windows' own error codes, given the program's phrases: each looked up in
// the table of Windows' codes, never taken for an errno value, whose
// numbers mean other things (21, 28 and 32 are "is a directory", "no space
// left" and "broken pipe" there).

struct Code {
    const char* name;
    unsigned long code;
    const char* phrase;
};

void PrintTo(const Code& c, std::ostream* os)
{
    *os << c.name;
}

// Each code kept as a failing read or write keeps it, then given the phrase
// the message shows.
class WindowsCodes : public ::testing::TestWithParam<Code> {};

TEST_P(WindowsCodes, HaveTheirOwnPhrases)
{
    EXPECT_EQ(std::string(platforma::wewnetrzne::opis_kodu_windows(GetParam().code)), GetParam().phrase);
}

// Every code the program knows, as README lists them; then codes it does
// not know, whose numbers mean other things among errno values.
INSTANTIATE_TEST_SUITE_P(
    Codes, WindowsCodes,
    ::testing::Values(
        Code{"ERROR_INVALID_HANDLE", ERROR_INVALID_HANDLE, "nieprawidlowy deskryptor pliku"},
        Code{"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED, "brak dostepu"},
        Code{"ERROR_NO_DATA", ERROR_NO_DATA, "przerwany potok"},
        Code{"ERROR_BROKEN_PIPE", ERROR_BROKEN_PIPE, "przerwany potok"},
        Code{"ERROR_PIPE_NOT_CONNECTED", ERROR_PIPE_NOT_CONNECTED, "przerwany potok"},
        Code{"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL, "brak miejsca na urzadzeniu"},
        Code{"ERROR_DISK_FULL", ERROR_DISK_FULL, "brak miejsca na urzadzeniu"},
        Code{"ERROR_FILE_TOO_LARGE", ERROR_FILE_TOO_LARGE, "plik zbyt duzy"},
        Code{"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT, "system plikow tylko do odczytu"},
        Code{"ERROR_NOT_ENOUGH_MEMORY", ERROR_NOT_ENOUGH_MEMORY, "za malo pamieci"},
        Code{"ERROR_OUTOFMEMORY", ERROR_OUTOFMEMORY, "za malo pamieci"},
        Code{"ERROR_NOT_ENOUGH_QUOTA", ERROR_NOT_ENOUGH_QUOTA, "za malo pamieci"},
        Code{"ERROR_WORKING_SET_QUOTA", ERROR_WORKING_SET_QUOTA, "za malo pamieci"},
        Code{"ERROR_NO_SYSTEM_RESOURCES", ERROR_NO_SYSTEM_RESOURCES, "brak miejsca w buforach systemu"},
        Code{"ERROR_READ_FAULT", ERROR_READ_FAULT, "blad wejscia-wyjscia"},
        Code{"ERROR_WRITE_FAULT", ERROR_WRITE_FAULT, "blad wejscia-wyjscia"},
        Code{"ERROR_IO_DEVICE", ERROR_IO_DEVICE, "blad wejscia-wyjscia"},
        Code{"ERROR_GEN_FAILURE", ERROR_GEN_FAILURE, "blad wejscia-wyjscia"},
        Code{"ERROR_CRC", ERROR_CRC, "blad wejscia-wyjscia"},
        Code{"ERROR_SECTOR_NOT_FOUND", ERROR_SECTOR_NOT_FOUND, "blad wejscia-wyjscia"},
        Code{"ERROR_DEVICE_NOT_CONNECTED", ERROR_DEVICE_NOT_CONNECTED, "brak takiego urzadzenia"},
        Code{"ERROR_NETNAME_DELETED", ERROR_NETNAME_DELETED, "polaczenie zerwane przez druga strone"},
        Code{"ERROR_UNEXP_NET_ERR", ERROR_UNEXP_NET_ERR, "polaczenie zerwane przez druga strone"},
        Code{"ERROR_SEM_TIMEOUT", ERROR_SEM_TIMEOUT, "przekroczony czas oczekiwania"},
        Code{"ERROR_INVALID_PARAMETER", ERROR_INVALID_PARAMETER, "nieprawidlowy argument"},
        Code{"ERROR_DIRECTORY", ERROR_DIRECTORY, "to jest katalog"},
        Code{"ERROR_NOT_READY", ERROR_NOT_READY, "urzadzenie nie jest gotowe"},
        Code{"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, "plik uzywany przez inny proces"},
        Code{"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, "fragment pliku zablokowany przez inny proces"},
        Code{"ERROR_OPERATION_ABORTED", ERROR_OPERATION_ABORTED, "operacja przerwana"},
        Code{"ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION, "operacja nieobslugiwana przez to urzadzenie"},
        Code{"ERROR_OUT_OF_PAPER", ERROR_OUT_OF_PAPER, "blad systemu numer 28"}, // ENOSPC's number
        Code{"unknown_12345", 12345, "blad systemu numer 12345"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// NUL is a character device, which the C library's _isatty takes for a
// terminal; it is no console, and output to it gets a file's blocks.
TEST(WindowsConsole, NulIsNoConsole)
{
    const HANDLE nul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(nul), 0);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(platforma::jest_terminalem(fd));
    EXPECT_NE(platforma::rodzaj_wejscia(fd), platforma::RodzajWejscia::terminal);
    ::_close(fd);
}
#endif

} // namespace
