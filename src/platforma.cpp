#include "platforma.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace platforma {

namespace {

// The reason for the last failure, kept as errno is, for the message.
int ostatni_blad = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

bool porazka()
{
    ostatni_blad = errno;
    return false;
}

#ifndef _WIN32
// Waits until `fd` can take (or give) more; a descriptor that is not
// non-blocking never gets here.
void czekaj(int fd, short zdarzenie)
{
    pollfd p{fd, zdarzenie, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

bool chwilowo_zajety(int blad)
{
    return blad == EAGAIN || blad == EWOULDBLOCK;
}
#endif

} // namespace

#ifdef _WIN32

void przygotuj_wyjscie()
{
    // Lines already end in CR LF; the C library must not add another CR.
    (void)::_setmode(1, _O_BINARY);
}

std::ptrdiff_t czytaj(int fd, char* cel, std::size_t ile)
{
    const int przeczytane = ::_read(fd, cel, static_cast<unsigned>(std::min<std::size_t>(ile, INT_MAX)));
    if (przeczytane < 0) {
        ostatni_blad = errno;
    }
    return przeczytane;
}

bool zapisz_calosc(int fd, std::string_view tekst)
{
    while (!tekst.empty()) {
        const int zapisane =
            ::_write(fd, tekst.data(), static_cast<unsigned>(std::min<std::size_t>(tekst.size(), INT_MAX)));
        if (zapisane < 0) {
            if (errno == EINTR) {
                continue;
            }
            return porazka();
        }
        if (zapisane == 0) {
            errno = ENOSPC;
            return porazka();
        }
        tekst.remove_prefix(static_cast<std::size_t>(zapisane));
    }
    return true;
}

bool jest_terminalem(int fd)
{
    return ::_isatty(fd) != 0;
}

void powieksz_potok(int /*fd*/, std::size_t /*bajty*/) {}

bool zamknij(int fd)
{
    return ::_close(fd) == 0 || porazka();
}

#else

void przygotuj_wyjscie() {}

std::ptrdiff_t czytaj(int fd, char* cel, std::size_t ile)
{
    for (;;) {
        const ssize_t przeczytane = ::read(fd, cel, ile);
        if (przeczytane >= 0) {
            return przeczytane;
        }
        if (errno == EINTR) {
            continue;
        }
        if (chwilowo_zajety(errno)) {
            czekaj(fd, POLLIN);
            continue;
        }
        ostatni_blad = errno;
        return -1;
    }
}

bool zapisz_calosc(int fd, std::string_view tekst)
{
    while (!tekst.empty()) {
        const ssize_t zapisane = ::write(fd, tekst.data(), tekst.size());
        if (zapisane < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (chwilowo_zajety(errno)) {
                // A slow reader is waited for, not taken for a failure.
                czekaj(fd, POLLOUT);
                continue;
            }
            return porazka();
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

bool jest_terminalem(int fd)
{
    return ::isatty(fd) != 0;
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

bool zamknij(int fd)
{
    // After EINTR the descriptor is closed all the same on Linux and the
    // BSDs; a retry could close another one.
    return ::close(fd) == 0 || errno == EINTR || porazka();
}

#endif

const char* opis_bledu()
{
    return std::strerror(ostatni_blad);
}

} // namespace platforma
