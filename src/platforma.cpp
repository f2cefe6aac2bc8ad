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
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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

// The reason for the last failure, kept as errno is, for the message.
int ostatni_blad = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

bool porazka()
{
    ostatni_blad = errno;
    return false;
}

enum class Kierunek { odczyt, zapis };

#ifdef _WIN32

// One call of the C library each: how many bytes went, or -1 with errno set.
unsigned porcja(std::size_t ile)
{
    return static_cast<unsigned>(std::min<std::size_t>(ile, INT_MAX));
}

std::ptrdiff_t czytaj_raz(int fd, char* cel, std::size_t ile)
{
    return ::_read(fd, cel, porcja(ile));
}

std::ptrdiff_t zapisz_raz(int fd, const char* dane, std::size_t ile)
{
    return ::_write(fd, dane, porcja(ile));
}

// Descriptors of the C library on Windows are never non-blocking.
bool przeczekaj(Kierunek /*kierunek*/, int /*fd*/)
{
    return false;
}

#else

std::ptrdiff_t czytaj_raz(int fd, char* cel, std::size_t ile)
{
    return ::read(fd, cel, ile);
}

std::ptrdiff_t zapisz_raz(int fd, const char* dane, std::size_t ile)
{
    return ::write(fd, dane, ile);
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

void przygotuj_wyjscie()
{
    // Lines already end in CR LF; the C library must not add another CR.
    (void)::_setmode(1, _O_BINARY);
}

bool jest_terminalem(int fd)
{
    return ::_isatty(fd) != 0;
}

RodzajWejscia rodzaj_wejscia(int fd)
{
    if (::_isatty(fd) != 0) {
        return RodzajWejscia::terminal;
    }
    struct _stat64 stan {};
    if (::_fstat64(fd, &stan) == 0 && (stan.st_mode & _S_IFMT) == _S_IFREG && ::_lseeki64(fd, 0, SEEK_CUR) >= 0) {
        // The offset counts the file's bytes, so they are read as they are:
        // a CR is white space to the reader, and a number ended by CR takes
        // its LF too (odczyt_liczby.cpp).
        (void)::_setmode(fd, _O_BINARY);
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

bool zamknij(int fd)
{
    return ::_close(fd) == 0 || porazka();
}

#else

void przygotuj_wyjscie() {}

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
        porazka();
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

// The phrase for the error number `numer` (an errno value).
const char* opis_numeru(int numer)
{
    for (const OpisBledu& o : opisy_bledow) {
        if (o.numer == numer) {
            return o.opis;
        }
    }
    constexpr std::string_view poczatek = "blad systemu numer ";
    std::copy(poczatek.begin(), poczatek.end(), nieznany_blad.begin());
    char* const liczba = nieznany_blad.data() + poczatek.size();
    // Leaves room for the closing zero, which the array already holds.
    char* const koniec = std::to_chars(liczba, nieznany_blad.data() + nieznany_blad.size() - 1, numer).ptr;
    *koniec = '\0';
    return nieznany_blad.data();
}

} // namespace

const char* opis_bledu()
{
    return opis_numeru(ostatni_blad);
}

} // namespace platforma
