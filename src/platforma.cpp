// The operating system's calls, each behind a guard of what it needs, and
// the program's own Polish words for the failures they report.

#include "platforma.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX // NOLINT(cppcoreguidelines-macro-usage)
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Linux has taken this advice since 5.14; older C library headers lack the
// name, and an older kernel refuses the advice, which is harmless.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // NOLINT(cppcoreguidelines-macro-usage)
#endif

namespace platforma {

namespace {

// The reason for a failure: an errno value, or a code of the system's own
// that has no errno value (on Windows), which is shown by its number.
struct Blad {
    long long numer = 0;
    bool kod_systemu = false;
    const char* opis = nullptr; // the system's code's own phrase, if any
};

// The reason for the last failure, for the message.
Blad ostatni_blad; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

bool porazka()
{
    ostatni_blad = {errno, false, nullptr};
    return false;
}

enum class Kierunek { odczyt, zapis };

#ifdef _WIN32

// Windows' reasons for failing to read or write: the errno value whose
// phrase says the same, or a phrase of their own where no errno value
// does. The C library's _read and _write make several of them "invalid
// argument" (a pipe whose reader has gone among them), so the system is
// called directly. A code not listed is shown by its number, never looked
// up among the errno values, which are other numbers.
struct BladWindows {
    DWORD kod;
    int numer;                  // an errno value, or 0
    const char* opis = nullptr; // with numer 0
};

constexpr std::array bledy_windows = {
    BladWindows{ERROR_INVALID_HANDLE, EBADF},
    BladWindows{ERROR_ACCESS_DENIED, EACCES},
    BladWindows{ERROR_NO_DATA, EPIPE}, // writing to a pipe that is being closed
    BladWindows{ERROR_BROKEN_PIPE, EPIPE},
    BladWindows{ERROR_PIPE_NOT_CONNECTED, EPIPE}, // as Wine reports a pipe of the host
    BladWindows{ERROR_HANDLE_DISK_FULL, ENOSPC},
    BladWindows{ERROR_DISK_FULL, ENOSPC},
    BladWindows{ERROR_FILE_TOO_LARGE, EFBIG},
    BladWindows{ERROR_WRITE_PROTECT, EROFS},
    BladWindows{ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    BladWindows{ERROR_OUTOFMEMORY, ENOMEM},
    BladWindows{ERROR_NOT_ENOUGH_QUOTA, ENOMEM},
    BladWindows{ERROR_WORKING_SET_QUOTA, ENOMEM},
    BladWindows{ERROR_NO_SYSTEM_RESOURCES, ENOBUFS},
    BladWindows{ERROR_READ_FAULT, EIO},
    BladWindows{ERROR_WRITE_FAULT, EIO},
    BladWindows{ERROR_IO_DEVICE, EIO},
    BladWindows{ERROR_GEN_FAILURE, EIO},
    BladWindows{ERROR_CRC, EIO},
    BladWindows{ERROR_SECTOR_NOT_FOUND, EIO},
    BladWindows{ERROR_DEVICE_NOT_CONNECTED, ENODEV},
    BladWindows{ERROR_NETNAME_DELETED, ECONNRESET},
    BladWindows{ERROR_UNEXP_NET_ERR, ECONNRESET},
    BladWindows{ERROR_SEM_TIMEOUT, ETIMEDOUT},
    BladWindows{ERROR_INVALID_PARAMETER, EINVAL},
    BladWindows{ERROR_DIRECTORY, EISDIR},
    BladWindows{ERROR_NOT_READY, 0, "urzadzenie nie jest gotowe"},
    BladWindows{ERROR_SHARING_VIOLATION, 0, "plik uzywany przez inny proces"},
    BladWindows{ERROR_LOCK_VIOLATION, 0, "fragment pliku zablokowany przez inny proces"},
    BladWindows{ERROR_OPERATION_ABORTED, 0, "operacja przerwana"},
    BladWindows{ERROR_INVALID_FUNCTION, 0, "operacja nieobslugiwana przez to urzadzenie"},
};

// Keeps Windows' reason `kod` for the message and gives -1 with errno set
// (0 where no errno value says the same), as the C library's calls do.
std::ptrdiff_t porazka_windows(DWORD kod)
{
    const auto* const b =
        std::find_if(bledy_windows.begin(), bledy_windows.end(), [&](const BladWindows& b) { return b.kod == kod; });
    errno = b != bledy_windows.end() ? b->numer : 0;
    if (errno != 0) {
        porazka();
    } else {
        ostatni_blad = {static_cast<long long>(kod), true, b != bledy_windows.end() ? b->opis : nullptr};
    }
    return -1;
}

// The system's handle of descriptor `fd`: none where the descriptor is
// closed or the process was started without that stream.
HANDLE uchwyt(int fd)
{
    const std::intptr_t h = ::_get_osfhandle(fd);
    return h == -1 || h == -2 || h == 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(h);
}

// One call each, as many bytes as a call takes.
DWORD porcja(std::size_t ile)
{
    return static_cast<DWORD>(std::min<std::size_t>(ile, INT_MAX));
}

// Bytes as they are, from a file, a pipe or a console alike: a CR is white
// space to the reader, and a number ended by CR in a file takes its LF too
// (odczyt_liczby.cpp).
std::ptrdiff_t czytaj_raz(int fd, char* cel, std::size_t ile)
{
    const HANDLE h = uchwyt(fd);
    if (h == INVALID_HANDLE_VALUE) {
        return porazka_windows(ERROR_INVALID_HANDLE);
    }
    DWORD przeczytane = 0;
    if (::ReadFile(h, cel, porcja(ile), &przeczytane, nullptr) != 0) {
        return static_cast<std::ptrdiff_t>(przeczytane);
    }
    const DWORD kod = ::GetLastError();
    // A pipe whose writer has gone has ended, as on other systems.
    if (kod == ERROR_BROKEN_PIPE || kod == ERROR_HANDLE_EOF) {
        return 0;
    }
    // A directory cannot be read as a file, as elsewhere.
    BY_HANDLE_FILE_INFORMATION stan{};
    if (::GetFileInformationByHandle(h, &stan) != 0 && (stan.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return porazka_windows(ERROR_DIRECTORY);
    }
    return porazka_windows(kod);
}

std::ptrdiff_t zapisz_raz(int fd, const char* dane, std::size_t ile)
{
    const HANDLE h = uchwyt(fd);
    if (h == INVALID_HANDLE_VALUE) {
        return porazka_windows(ERROR_INVALID_HANDLE);
    }
    DWORD zapisane = 0;
    if (::WriteFile(h, dane, porcja(ile), &zapisane, nullptr) != 0) {
        return static_cast<std::ptrdiff_t>(zapisane);
    }
    return porazka_windows(::GetLastError());
}

// Descriptors of the C library on Windows are never non-blocking.
bool przeczekaj(Kierunek /*kierunek*/, int /*fd*/)
{
    return false;
}

#else

// One call each: how many bytes went, or -1 with the reason kept.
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

// When the failure in errno only means "not now" (a non-blocking
// descriptor, left so by another program), waits until `fd` is ready and
// says so: a slow reader or writer is waited for, not taken for a failure.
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

#endif

// One transfer by `raz`, retried while it is interrupted or has to wait.
template <typename Raz> std::ptrdiff_t powtarzaj(Kierunek kierunek, int fd, Raz raz)
{
    for (;;) {
        const std::ptrdiff_t przeniesione = raz();
        if (przeniesione >= 0 || (errno != EINTR && !przeczekaj(kierunek, fd))) {
            return przeniesione;
        }
    }
}

} // namespace

#ifdef _WIN32

// A console, not any character device (the C library's _isatty takes NUL
// and a printer port for terminals too).
bool jest_terminalem(int fd)
{
    DWORD tryb = 0;
    const HANDLE h = uchwyt(fd);
    return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &tryb) != 0;
}

RodzajWejscia rodzaj_wejscia(int fd)
{
    if (jest_terminalem(fd)) {
        return RodzajWejscia::terminal;
    }
    struct _stat64 stan {};
    if (::_fstat64(fd, &stan) == 0 && (stan.st_mode & _S_IFMT) == _S_IFREG && ::_lseeki64(fd, 0, SEEK_CUR) >= 0) {
        return RodzajWejscia::plik;
    }
    return RodzajWejscia::inne;
}

bool cofnij(int fd, std::size_t bajty)
{
    return ::_lseeki64(fd, -static_cast<long long>(bajty), SEEK_CUR) >= 0 || porazka();
}

void powieksz_potok(int /*fd*/, std::size_t /*bajty*/) {}

void zajmij_pamiec(void* /*poczatek*/, std::size_t /*bajty*/) {}

void chce_duzych_stron(void* /*poczatek*/, std::size_t /*bajty*/) {}

bool zamknij(int fd)
{
    return ::_close(fd) == 0 || porazka();
}

#else

bool jest_terminalem(int fd)
{
    return ::isatty(fd) != 0;
}

RodzajWejscia rodzaj_wejscia(int fd)
{
    if (::isatty(fd) != 0) {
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

void zajmij_pamiec([[maybe_unused]] void* poczatek, [[maybe_unused]] std::size_t bajty)
{
#if defined(MADV_POPULATE_WRITE)
    // Whole pages only: the ends may share a page with something else.
    const auto strona = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto od = reinterpret_cast<std::uintptr_t>(poczatek); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    const std::uintptr_t pierwsza = (od + strona - 1) / strona * strona;
    const std::uintptr_t koniec = (od + bajty) / strona * strona;
    if (koniec > pierwsza) {
        // Refused by kernels before 5.14: harmless.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast, performance-no-int-to-ptr)
        (void)::madvise(reinterpret_cast<void*>(pierwsza), koniec - pierwsza, MADV_POPULATE_WRITE);
    }
#endif
}

void chce_duzych_stron([[maybe_unused]] void* poczatek, [[maybe_unused]] std::size_t bajty)
{
#if defined(MADV_HUGEPAGE)
    // Linux's transparent huge pages, where they are set to `madvise` or
    // `always`; refused, harmlessly, where they are set to `never` or
    // missing. Only the aligned 2 MiB inside the range can be huge pages.
    constexpr std::uintptr_t duza = std::uintptr_t{1} << 21;
    const auto od = reinterpret_cast<std::uintptr_t>(poczatek); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    const std::uintptr_t pierwsza = (od + duza - 1) / duza * duza;
    const std::uintptr_t koniec = (od + bajty) / duza * duza;
    if (koniec > pierwsza) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast, performance-no-int-to-ptr)
        (void)::madvise(reinterpret_cast<void*>(pierwsza), koniec - pierwsza, MADV_HUGEPAGE);
    }
#endif
}

bool zamknij(int fd)
{
    // After EINTR the descriptor is closed all the same on Linux and the
    // BSDs; a retry could close another one.
    return ::close(fd) == 0 || errno == EINTR || porazka();
}

#endif

std::optional<std::size_t> czytaj(int fd, char* cel, std::size_t ile)
{
    const std::ptrdiff_t przeczytane = powtarzaj(Kierunek::odczyt, fd, [&] { return czytaj_raz(fd, cel, ile); });
    if (przeczytane < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(przeczytane);
}

bool zapisz_calosc(int fd, std::string_view tekst)
{
    while (!tekst.empty()) {
        const std::ptrdiff_t zapisane =
            powtarzaj(Kierunek::zapis, fd, [&] { return zapisz_raz(fd, tekst.data(), tekst.size()); });
        if (zapisane < 0) {
            return false;
        }
        if (zapisane == 0) {
            // Nothing taken and no reason given: retrying would spin.
            errno = ENOSPC;
            return porazka();
        }
        tekst.remove_prefix(static_cast<std::size_t>(zapisane));
    }
    return true;
}

namespace {

struct OpisBledu {
    int numer;
    const char* opis;
};

// Every reason reading, writing or closing may give, in the program's own
// words, so that no message is left in the system's language.
constexpr std::array opisy_bledow = {
    OpisBledu{ENOSPC, "brak miejsca na urzadzeniu"},
#ifdef EDQUOT
    OpisBledu{EDQUOT, "przekroczony przydzial miejsca na dysku"},
#endif
    OpisBledu{EFBIG, "plik zbyt duzy"},
    OpisBledu{EPIPE, "przerwany potok"},
#ifdef ECONNRESET
    OpisBledu{ECONNRESET, "polaczenie zerwane przez druga strone"},
#endif
#ifdef ENOTCONN
    OpisBledu{ENOTCONN, "brak polaczenia"},
#endif
#ifdef ETIMEDOUT
    OpisBledu{ETIMEDOUT, "przekroczony czas oczekiwania"},
#endif
#ifdef ENOBUFS
    OpisBledu{ENOBUFS, "brak miejsca w buforach systemu"},
#endif
    OpisBledu{EBADF, "nieprawidlowy deskryptor pliku"},
    OpisBledu{EISDIR, "to jest katalog"},
    OpisBledu{EIO, "blad wejscia-wyjscia"},
    OpisBledu{EACCES, "brak dostepu"},
    OpisBledu{EPERM, "operacja niedozwolona"},
    OpisBledu{EINVAL, "nieprawidlowy argument"},
    OpisBledu{ENXIO, "brak takiego urzadzenia lub adresu"},
    OpisBledu{ENODEV, "brak takiego urzadzenia"},
    OpisBledu{EROFS, "system plikow tylko do odczytu"},
    OpisBledu{ENOMEM, "za malo pamieci"},
    OpisBledu{EAGAIN, "zasob chwilowo niedostepny"},
#ifdef EOVERFLOW
    OpisBledu{EOVERFLOW, "wartosc poza zakresem"},
#endif
    OpisBledu{EINTR, "przerwane wywolanie systemowe"},
};

// The text for a reason without a phrase: kept here, not on the stack, as
// the pointer to it outlives the call.
std::array<char, 48> nieznany_blad{}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The phrase for the reason `blad`.
const char* opis(Blad blad)
{
    if (blad.opis != nullptr) {
        return blad.opis;
    }
    for (const OpisBledu& o : opisy_bledow) {
        if (!blad.kod_systemu && o.numer == blad.numer) {
            return o.opis;
        }
    }
    constexpr std::string_view poczatek = "blad systemu numer ";
    std::copy(poczatek.begin(), poczatek.end(), nieznany_blad.begin());
    char* const liczba = nieznany_blad.data() + poczatek.size();
    // Leaves room for the closing zero, which the array already holds.
    char* const koniec = std::to_chars(liczba, nieznany_blad.data() + nieznany_blad.size() - 1, blad.numer).ptr;
    *koniec = '\0';
    return nieznany_blad.data();
}

} // namespace

const char* opis_bledu()
{
    return opis(ostatni_blad);
}

#ifdef _WIN32
const char* opis_kodu_windows(unsigned long kod)
{
    porazka_windows(kod);
    return opis_bledu();
}
#endif

} // namespace platforma
