// The listing: a header line and one number a line, written in checked,
// buffered writes.
#pragma once

#include <span>
#include <string_view>

// When written lines reach the descriptor: one write per line, for a person
// watching a terminal, or in large blocks, for files and pipes.
enum class Oproznianie { co_wiersz, blokami };

// Writes `naglowek` (a whole line, its line end included), then each number
// of `liczby` in decimal on a line of its own, to descriptor `fd`. Every
// write ends on a line end. The buffer is taken before anything is written,
// so std::bad_alloc leaves the descriptor untouched. Returns false on the
// first failed write, with platforma::opis_bledu() telling why.
bool zapisz_wykaz(int fd, std::string_view naglowek, std::span<const int> liczby, Oproznianie oproznianie);
