// Stand-in for Microsoft's header of this name, for a syntax check only: mingw-w64's, with the overloads of abs
// and div for long and long long that the UCRT declares for C++ (Microsoft's <cstdlib> adds only those for
// floating types, and its <xlocnum> takes abs of a ptrdiff_t).
#pragma once
#include_next <stdlib.h>
extern "C++" {
inline long abs(long _X) noexcept
{
    return labs(_X);
}
inline long long abs(long long _X) noexcept
{
    return llabs(_X);
}
inline ldiv_t div(long _A1, long _A2) noexcept
{
    return ldiv(_A1, _A2);
}
inline lldiv_t div(long long _A1, long long _A2) noexcept
{
    return lldiv(_A1, _A2);
}
}
