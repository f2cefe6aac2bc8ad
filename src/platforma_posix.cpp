// The platform layer on POSIX systems (Linux, macOS, the BSDs): the
// system's calls, each behind a guard of what it needs.

#ifndef _WIN32

#include "platforma.h"

#include "platforma_wewnetrzne.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <sys/sysctl.h>
#endif
#ifdef __FreeBSD__
// cpuset.h needs param.h first.
#include <sys/param.h>

#include <sys/cpuset.h>
#endif

// Linux has taken this advice since 5.14; older C library headers lack the
// name, and an older kernel refuses the advice, which is harmless.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // NOLINT(cppcoreguidelines-macro-usage)
#endif

namespace platforma {

namespace wewnetrzne {

std::ptrdiff_t czytaj_raz(int fd, char* cel, std::size_t ile)
{
    const std::ptrdiff_t przeczytane = ::read(fd, cel, ile);
    if (przeczytane < 0) {
        porazka();
    }
    return przeczytane;
}

std::ptrdiff_t zapisz_raz(int fd, const char* dane, std::size_t ile)
{
    const std::ptrdiff_t zapisane = ::write(fd, dane, ile);
    if (zapisane < 0) {
        porazka();
    }
    return zapisane;
}

bool przeczekaj(Kierunek kierunek, int fd)
{
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return false;
    }
    pollfd p{fd, static_cast<short>(kierunek == Kierunek::odczyt ? POLLIN : POLLOUT), 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace wewnetrzne

using wewnetrzne::porazka;

bool jest_terminalem(int fd)
{
    return ::isatty(fd) != 0;
}

RodzajWejscia rodzaj_wejscia(int fd)
{
    if (jest_terminalem(fd)) {
        return RodzajWejscia::terminal;
    }
    struct stat stan {};
    if (::fstat(fd, &stan) == 0 && S_ISREG(stan.st_mode) && ::lseek(fd, 0, SEEK_CUR) >= 0) {
        return RodzajWejscia::plik;
    }
    return RodzajWejscia::inne;
}

bool cofnij(int fd, std::size_t bajty)
{
    return ::lseek(fd, -static_cast<off_t>(bajty), SEEK_CUR) >= 0 || porazka();
}

void powieksz_potok([[maybe_unused]] int fd, [[maybe_unused]] std::size_t bajty)
{
#if defined(F_GETPIPE_SZ) && defined(F_SETPIPE_SZ)
    // Only a pipe answers F_GETPIPE_SZ; a larger pipe than asked for stays.
    const int teraz = ::fcntl(fd, F_GETPIPE_SZ); // NOLINT(cppcoreguidelines-pro-type-vararg)
    if (teraz >= 0 && static_cast<std::size_t>(teraz) < bajty && bajty <= INT_MAX) {
        // Refused above the system's limit for unprivileged users: harmless.
        (void)::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(bajty)); // NOLINT(cppcoreguidelines-pro-type-vararg)
    }
#endif
}

namespace {

#if defined(MADV_POPULATE_WRITE) || defined(MADV_HUGEPAGE)
// Gives `rada` for the whole units of `jednostka` bytes inside
// [poczatek, poczatek + bajty): the ends may share a unit with something
// else. Only advice: a refusal is harmless.
void doradz(void* poczatek, std::size_t bajty, std::uintptr_t jednostka, int rada)
{
    const auto od = reinterpret_cast<std::uintptr_t>(poczatek); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    const std::uintptr_t pierwsza = (od + jednostka - 1) / jednostka * jednostka;
    const std::uintptr_t koniec = (od + bajty) / jednostka * jednostka;
    if (koniec > pierwsza) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast, performance-no-int-to-ptr)
        (void)::madvise(reinterpret_cast<void*>(pierwsza), koniec - pierwsza, rada);
    }
}
#endif

} // namespace

void zajmij_pamiec([[maybe_unused]] void* poczatek, [[maybe_unused]] std::size_t bajty)
{
#if defined(MADV_POPULATE_WRITE)
    // Whole pages; refused by kernels before 5.14.
    doradz(poczatek, bajty, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE);
#endif
}

void chce_duzych_stron([[maybe_unused]] void* poczatek, [[maybe_unused]] std::size_t bajty)
{
#if defined(MADV_HUGEPAGE)
    // Linux's transparent huge pages, taken where they are set to
    // `madvise` or `always`; accepted without effect where they are
    // `never`, refused where the kernel has none. Huge pages of 2 MiB, as
    // on x86-64 and on ARM64 with 4 KiB pages; where they are larger (ARM64
    // with 64 KiB pages, 512 MiB) fewer whole ones fit, and a list smaller
    // than one gets none.
    doradz(poczatek, bajty, std::uintptr_t{1} << 21, MADV_HUGEPAGE);
#endif
}

std::optional<bool> avx512_wedlug_systemu()
{
#if defined(__APPLE__) && defined(__x86_64__)
    int jest = 0;
    std::size_t rozmiar = sizeof jest;
    return ::sysctlbyname("hw.optional.avx512f", &jest, &rozmiar, nullptr, 0) == 0 && jest != 0;
#else
    return std::nullopt;
#endif
}

unsigned liczba_procesorow()
{
#if defined(__linux__) && defined(CPU_COUNT)
    // Those the affinity allows: `taskset -c 0` gives one. A mask larger
    // than cpu_set_t (over 1024 processors) is refused; the count online
    // stands in for it then.
    cpu_set_t zbior;
    if (::sched_getaffinity(0, sizeof zbior, &zbior) == 0 && CPU_COUNT(&zbior) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&zbior));
    }
#elif defined(__FreeBSD__) && defined(CPU_COUNT)
    cpuset_t zbior;
    if (::cpuset_getaffinity(CPU_LEVEL_WHICH, CPU_WHICH_PID, -1, sizeof zbior, &zbior) == 0 && CPU_COUNT(&zbior) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&zbior));
    }
#endif
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 && online <= INT_MAX ? static_cast<unsigned>(online) : 1U;
}

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));

bool Watek::uruchom(Praca praca, void* dane)
{
    if (dziala_) {
        return false;
    }
    // The stack is the program's own, given back when the thread has been
    // joined: the C library's default is the process's stack limit (often
    // 8 MiB) of address space, and one it makes it keeps for later threads,
    // memory the program could not reach under a limit on it. Whole pages,
    // as macOS asks; no less than the system's least.
    const long strona = ::sysconf(_SC_PAGESIZE);
    const std::size_t wyrownanie = strona > 0 ? static_cast<std::size_t>(strona) : std::size_t{4096};
    std::size_t rozmiar = stos;
#ifdef PTHREAD_STACK_MIN
    rozmiar = std::max<std::size_t>(rozmiar, PTHREAD_STACK_MIN);
#endif
    rozmiar = (rozmiar + wyrownanie - 1) / wyrownanie * wyrownanie;
    void* pamiec = nullptr;
    if (::posix_memalign(&pamiec, wyrownanie, rozmiar) != 0) {
        return false;
    }
    pthread_attr_t cechy;
    if (::pthread_attr_init(&cechy) != 0) {
        std::free(pamiec); // NOLINT(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)
        return false;
    }
    praca_ = praca;
    dane_ = dane;
    pthread_t watek{};
    // The thread reads its work from this object, which stays where it is
    // until it has joined the thread.
    const bool uruchomiony = ::pthread_attr_setstack(&cechy, pamiec, rozmiar) == 0 &&
                             ::pthread_create(
                                 &watek, &cechy,
                                 [](void* w) -> void* {
                                     const auto* const ten = static_cast<const Watek*>(w);
                                     ten->praca_(ten->dane_);
                                     return nullptr;
                                 },
                                 this) == 0;
    (void)::pthread_attr_destroy(&cechy);
    if (!uruchomiony) {
        std::free(pamiec); // NOLINT(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)
        return false;
    }
    std::memcpy(&uchwyt_, &watek, sizeof watek);
    stos_ = pamiec;
    dziala_ = true;
    return true;
}

Watek::~Watek()
{
    if (dziala_) {
        pthread_t watek{};
        std::memcpy(&watek, &uchwyt_, sizeof watek);
        (void)::pthread_join(watek, nullptr);
        std::free(stos_); // NOLINT(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)
    }
}

void ustap()
{
    (void)::sched_yield();
}

bool zamknij(int fd)
{
    // After EINTR the descriptor is closed all the same on Linux and the
    // BSDs; a retry could close another one.
    return ::close(fd) == 0 || errno == EINTR || porazka();
}

} // namespace platforma

#endif
