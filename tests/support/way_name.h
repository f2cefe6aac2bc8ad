// A way of decoding or of formatting, as GoogleTest prints it: by its name.
// One template for every test file, so that each prints a way alike.
#pragma once

#include "wybor_sposobu.h"

#include <ostream>

template <typename Funkcja> void PrintTo(const Sposob<Funkcja>& s, std::ostream* os)
{
    *os << s.nazwa;
}
