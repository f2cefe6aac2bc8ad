// How the list's pages are asked for ahead of the primes: fresh memory costs
// a trap per page at its first write, and asking for a few MiB in one call
// saves the traps while the pages still come just before they are filled,
// so that the memory and the cache behave as with faults.
#pragma once

#include <algorithm>
#include <cstddef>

// The list's pages are asked for krok_listy entries (4 MiB) at a time, when
// fewer than zapas_listy entries already asked for are left ahead of the
// filled ones: more than the primes of one segment (82025 at most, in the
// first), so that no entry is written before it is asked for.
inline constexpr std::size_t krok_listy = std::size_t{1} << 20;
inline constexpr std::size_t zapas_listy = std::size_t{1} << 18;

// A stretch of the list's storage, in bytes from its start.
struct Strony {
    std::size_t od = 0;
    std::size_t bajty = 0;
};

// What to ask for before the next segment's primes are appended to a list
// of `pojemnosc` entries, `wypelnione` of them filled, when its first
// `zajete_bajty` bytes have been asked for: the next step of the storage,
// or nothing while enough is ahead or all of it has been asked for.
// `zajete_bajty` moves on past what is returned.
constexpr Strony strony_naprzod(std::size_t& zajete_bajty, std::size_t wypelnione, std::size_t pojemnosc)
{
    const std::size_t wszystkie = pojemnosc * sizeof(int);
    if (zajete_bajty >= wszystkie || zajete_bajty >= (wypelnione + zapas_listy) * sizeof(int)) {
        return {zajete_bajty, 0};
    }
    const Strony krok{zajete_bajty, std::min(krok_listy * sizeof(int), wszystkie - zajete_bajty)};
    zajete_bajty += krok.bajty;
    return krok;
}
