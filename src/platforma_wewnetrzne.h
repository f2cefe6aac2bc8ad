// What the files of the platform layer share: the reason for the last
// failure, and each system's single read and write, which platforma.cpp
// repeats until a transfer is done.
#pragma once

#include <cstddef>

namespace platforma::wewnetrzne {

// The reason for a failure: an errno value, or a code of the system's own
// that has no errno value (on Windows), given by its own phrase or, having
// none, by its number.
struct Blad {
    long long numer = 0;
    bool kod_systemu = false;
    const char* opis = nullptr; // the system's code's own phrase, if any
};

// Keeps `blad` as the reason for the last failure, for opis_bledu().
void zapamietaj(Blad blad);

// Keeps errno as the reason for the last failure. Gives false, so that a
// call can end `return ok || porazka();`.
bool porazka();

enum class Kierunek { odczyt, zapis };

// One call each: how many bytes went, or -1 with errno set (0 where no errno
// value says why) and the reason kept.
std::ptrdiff_t czytaj_raz(int fd, char* cel, std::size_t ile);
std::ptrdiff_t zapisz_raz(int fd, const char* dane, std::size_t ile);

// When the failure in errno only means "not now" (a non-blocking
// descriptor, left so by another program), waits until `fd` is ready and
// says so: a slow reader or writer is waited for, not taken for a failure.
bool przeczekaj(Kierunek kierunek, int fd);

#ifdef _WIN32
// The phrase opis_bledu() gives for Windows' own code `kod`, which it keeps
// as the last failure; for the tests.
const char* opis_kodu_windows(unsigned long kod);
#endif

} // namespace platforma::wewnetrzne
