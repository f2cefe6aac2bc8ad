// Everything the program asks of the operating system, behind one small
// interface. Descriptors are the C library's: 0, 1 and 2 are standard input,
// output and error on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platforma {

// How a line of text ends on this system's consoles and files.
#ifdef _WIN32
inline constexpr std::string_view koniec_wiersza = "\r\n";
#else
inline constexpr std::string_view koniec_wiersza = "\n";
#endif

// Reads up to `ile` bytes from `fd` into `cel`, waiting for them when the
// descriptor is non-blocking. Returns how many were read, 0 at the end of
// the input, or nothing on a failure, with the reason kept for opis_bledu().
std::optional<std::size_t> czytaj(int fd, char* cel, std::size_t ile);

// Writes all of `tekst` to `fd`: short writes are resumed, interrupted ones
// retried, and a descriptor that is full for now (non-blocking) is waited
// for. Returns false on a refusal, with the reason kept for opis_bledu(); a
// write that takes nothing counts as "no space left".
bool zapisz_calosc(int fd, std::string_view tekst);

// Whether `fd` is a terminal (a console) that someone is watching.
bool jest_terminalem(int fd);

// What an input descriptor is, for how it may be read.
enum class RodzajWejscia {
    terminal, // hands over a line a read
    plik,     // a regular file: can be read ahead and the offset set back
    inne      // a pipe, a socket: only gives up what is read
};
RodzajWejscia rodzaj_wejscia(int fd);

// Sets the offset of the regular file at `fd` back by `bajty`, so that the
// next reader starts there. Returns false on a failure, with the reason kept
// for opis_bledu().
bool cofnij(int fd, std::size_t bajty);

// Lets a pipe at `fd` hold at least `bajty`, where the system allows it;
// a larger pipe is left as it is. Anything else is left alone.
void powieksz_potok(int fd, std::size_t bajty);

// Asks for the pages of [poczatek, poczatek + bajty) to be given now, in
// one call, rather than one fault each at the first write; what they hold
// stays. Only a hint: where there is no such call, or it is refused, the
// pages come at the first write as always.
void zajmij_pamiec(void* poczatek, std::size_t bajty);

// Asks for [poczatek, poczatek + bajty), not yet written, to be given in
// huge pages (2 MiB on x86-64) where the system offers them: a fresh page costs a
// trap and its clearing, and one huge page saves 511 traps. Only the whole
// huge pages inside the range are asked for. Only a hint: where there is no
// such call, or it is refused, the pages are the usual ones.
void chce_duzych_stron(void* poczatek, std::size_t bajty);

// Whether this system runs AVX-512 (x86-64), where it says so itself:
// macOS, whose XCR0 says no until a thread first uses those registers
// (hw.optional.avx512f; a system too old to name it does not save them).
// Nothing elsewhere, where XCR0 answers.
std::optional<bool> avx512_wedlug_systemu();

// How many processors this process may run on: those its affinity lets it
// use where the system keeps one (Linux, FreeBSD, Windows), the online
// ones elsewhere; at least 1.
unsigned liczba_procesorow();

// A thread of the program's own, started with a small stack (the work given
// to one needs little) that is given back when the thread has ended, and
// waited for when it goes out of scope.
class Watek {
public:
    using Praca = void (*)(void*);

    // Room for the frames of the work given to a thread, with a wide margin:
    // enough for ThreadSanitizer's own too (900 KiB).
    static constexpr std::size_t stos = std::size_t{1} << 20;

    Watek() = default;
    Watek(const Watek&) = delete;
    Watek& operator=(const Watek&) = delete;
    Watek(Watek&&) = delete;
    Watek& operator=(Watek&&) = delete;
    ~Watek();

    // Starts `praca(dane)` on a new thread. Returns false, with nothing
    // started, where the system refuses one (a limit on threads or on
    // memory): the caller then does the work itself. At most once.
    bool uruchom(Praca praca, void* dane);

private:
    Praca praca_ = nullptr;
    void* dane_ = nullptr;
    void* stos_ = nullptr; // where the system takes the program's own
    std::uintptr_t uchwyt_ = 0;
    bool dziala_ = false;
};

// Gives up the processor for a moment to any thread waiting for it.
void ustap();

// Closes `fd`. Returns false when the system reports, only now, that
// earlier writes failed; the reason is kept for opis_bledu().
bool zamknij(int fd);

// A short Polish phrase (plain ASCII) for the last failure of the calls
// above; a reason without a phrase of its own is given by its number (on
// Windows, the system's own number where it has no errno value).
const char* opis_bledu();

} // namespace platforma
