// The platform layer on Windows: the system's own calls on the handles of
// the C library's descriptors, and Windows' reasons for failing in the
// program's words.

#ifdef _WIN32

#include "platforma.h"

#include "platforma_wewnetrzne.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <io.h>
#include <process.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX // NOLINT(cppcoreguidelines-macro-usage)
#endif
#include <windows.h>

namespace platforma {

namespace {

using wewnetrzne::porazka;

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
#ifdef ENOBUFS
    BladWindows{ERROR_NO_SYSTEM_RESOURCES, ENOBUFS},
#endif
    BladWindows{ERROR_READ_FAULT, EIO},
    BladWindows{ERROR_WRITE_FAULT, EIO},
    BladWindows{ERROR_IO_DEVICE, EIO},
    BladWindows{ERROR_GEN_FAILURE, EIO},
    BladWindows{ERROR_CRC, EIO},
    BladWindows{ERROR_SECTOR_NOT_FOUND, EIO},
    BladWindows{ERROR_DEVICE_NOT_CONNECTED, ENODEV},
#ifdef ECONNRESET
    BladWindows{ERROR_NETNAME_DELETED, ECONNRESET},
    BladWindows{ERROR_UNEXP_NET_ERR, ECONNRESET},
#endif
#ifdef ETIMEDOUT
    BladWindows{ERROR_SEM_TIMEOUT, ETIMEDOUT},
#endif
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
    const auto b = std::find_if(bledy_windows.begin(), bledy_windows.end(),
                                [&](const BladWindows& znany) { return znany.kod == kod; });
    errno = b != bledy_windows.end() ? b->numer : 0;
    if (errno != 0) {
        wewnetrzne::porazka();
    } else {
        wewnetrzne::zapamietaj({static_cast<long long>(kod), true, b != bledy_windows.end() ? b->opis : nullptr});
    }
    return -1;
}

// The system's handle of descriptor `fd`: none where the descriptor is
// closed or the process was started without that stream. Visual Studio's C
// library ends the process when any call is given a descriptor it does not
// know, so this is the one call that takes one from outside: it is never
// given a negative one, and 0, 1 and 2 are always known to it (a stream the
// process was started without is open there, with no handle). Every other
// call of the C library here takes a descriptor only after this one found
// its handle.
HANDLE uchwyt(int fd)
{
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    const std::intptr_t h = ::_get_osfhandle(fd);
    return h == -1 || h == -2 || h == 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(h);
}

// Whether `fd` has a handle, for a call of the C library to be given it;
// where not, the reason is kept, as a refused call's would be.
bool ma_uchwyt(int fd)
{
    if (uchwyt(fd) != INVALID_HANDLE_VALUE) {
        return true;
    }
    porazka_windows(ERROR_INVALID_HANDLE);
    return false;
}

// One call each, as many bytes as a call takes.
DWORD porcja(std::size_t ile)
{
    return static_cast<DWORD>(std::min<std::size_t>(ile, INT_MAX));
}

} // namespace

namespace wewnetrzne {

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

const char* opis_kodu_windows(unsigned long kod)
{
    porazka_windows(kod);
    return opis_bledu();
}

} // namespace wewnetrzne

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
    if (uchwyt(fd) == INVALID_HANDLE_VALUE) {
        return RodzajWejscia::inne;
    }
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
    return ma_uchwyt(fd) && (::_lseeki64(fd, -static_cast<long long>(bajty), SEEK_CUR) >= 0 || porazka());
}

void powieksz_potok(int /*fd*/, std::size_t /*bajty*/) {}

void zajmij_pamiec(void* /*poczatek*/, std::size_t /*bajty*/) {}

void chce_duzych_stron(void* /*poczatek*/, std::size_t /*bajty*/) {}

std::optional<bool> avx512_wedlug_systemu()
{
    return std::nullopt;
}

unsigned liczba_procesorow()
{
    // Those the process's affinity allows, in its processor group.
    DWORD_PTR procesu = 0;
    DWORD_PTR systemu = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &procesu, &systemu) != 0 && procesu != 0) {
        unsigned ile = 0;
        for (; procesu != 0; procesu &= procesu - 1) {
            ++ile;
        }
        return ile;
    }
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    return std::max<unsigned>(system.dwNumberOfProcessors, 1U);
}

bool Watek::uruchom(Praca praca, void* dane)
{
    if (dziala_) {
        return false;
    }
    praca_ = praca;
    dane_ = dane;
    // The C library's own start, so that its per-thread state is set up; the
    // stack size is a reservation, not the default 1 MiB. The thread reads
    // its work from this object, which stays where it is until it has
    // joined the thread.
    // Named, with the start's calling convention, which 32-bit x86 tells
    // apart and no lambda converts to there.
    struct Start {
        static unsigned __stdcall wykonaj(void* w)
        {
            const auto* const ten = static_cast<const Watek*>(w);
            ten->praca_(ten->dane_);
            return 0;
        }
    };
    uchwyt_ = ::_beginthreadex(nullptr, static_cast<unsigned>(stos), &Start::wykonaj, this,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    dziala_ = uchwyt_ != 0;
    return dziala_;
}

Watek::~Watek()
{
    if (dziala_) {
        const auto uchwyt = reinterpret_cast<HANDLE>(uchwyt_); // NOLINT(performance-no-int-to-ptr)
        (void)::WaitForSingleObject(uchwyt, INFINITE);
        (void)::CloseHandle(uchwyt);
    }
}

void ustap()
{
    (void)::SwitchToThread();
}

bool zamknij(int fd)
{
    return ma_uchwyt(fd) && (::_close(fd) == 0 || porazka());
}

} // namespace platforma

#endif
