// The listing: a header line and one number a line, written in checked,
// buffered writes of whole lines.
#pragma once

#include "formatowanie.h"

#include <cstddef>
#include <span>
#include <string_view>

// How much is gathered before a write. Files and pipes take large blocks.
// A terminal takes smaller ones: 64 KiB, some 7,900 lines of large primes
// a write, small enough that the first screen shows at once and Ctrl-C
// stops the listing within a write; line by line it would cost many times
// the time.
inline constexpr std::size_t blok_pliku = std::size_t{1} << 20;
inline constexpr std::size_t blok_terminala = std::size_t{64} << 10;

// Writes `naglowek` (a whole line, its line end included), then each number
// of `liczby` in decimal on a line of its own, to descriptor `fd`. Lines are
// gathered until they reach `blok` bytes, then written: every write ends on
// a line end, and only the last is shorter than `blok`. The buffer is taken
// before anything is written, so std::bad_alloc leaves the descriptor
// untouched. Returns false on the first failed write, with
// platforma::opis_bledu() telling why.
bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, std::size_t blok);

// The same, with the numbers formatted by `formatuj` (formatowanie.h), for
// the tests and the benchmarks to try each way.
bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, std::size_t blok, Formater formatuj);
