// The platform layer's part common to every system: transfers repeated
// until done, and the program's own Polish words for the failures the
// systems report. Each system's own calls are in a file of its own
// (platforma_posix.cpp, platforma_windows.cpp).

#include "platforma.h"

#include "platforma_wewnetrzne.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>

namespace platforma {

namespace wewnetrzne {

namespace {

// The reason for the last failure, for the message.
Blad ostatni_blad; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

} // namespace

void zapamietaj(Blad blad)
{
    ostatni_blad = blad;
}

bool porazka()
{
    zapamietaj({errno, false, nullptr});
    return false;
}

} // namespace wewnetrzne

namespace {

using wewnetrzne::Blad;
using wewnetrzne::Kierunek;
using wewnetrzne::porazka;

// One transfer by `raz`, retried while it is interrupted or has to wait.
template <typename Raz> std::ptrdiff_t powtarzaj(Kierunek kierunek, int fd, Raz raz)
{
    for (;;) {
        const std::ptrdiff_t przeniesione = raz();
        if (przeniesione >= 0 || (errno != EINTR && !wewnetrzne::przeczekaj(kierunek, fd))) {
            return przeniesione;
        }
    }
}

} // namespace

std::optional<std::size_t> czytaj(int fd, char* cel, std::size_t ile)
{
    const std::ptrdiff_t przeczytane =
        powtarzaj(Kierunek::odczyt, fd, [&] { return wewnetrzne::czytaj_raz(fd, cel, ile); });
    if (przeczytane < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(przeczytane);
}

bool zapisz_calosc(int fd, std::string_view tekst)
{
    while (!tekst.empty()) {
        const std::ptrdiff_t zapisane =
            powtarzaj(Kierunek::zapis, fd, [&] { return wewnetrzne::zapisz_raz(fd, tekst.data(), tekst.size()); });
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
    return opis(wewnetrzne::ostatni_blad);
}

} // namespace platforma
