// Stand-in for Microsoft's header of this name, for a syntax check only: mingw-w64's, with the classification
// macros replaced by the function templates the UCRT declares for C++.
#pragma once
#include_next <math.h>
#undef fpclassify
#undef signbit
#undef isfinite
#undef isinf
#undef isnan
#undef isnormal
#undef isgreater
#undef isgreaterequal
#undef isless
#undef islessequal
#undef islessgreater
#undef isunordered
extern "C++" {
template <class _Ty> int fpclassify(_Ty _X) noexcept
{
    return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, _X);
}
template <class _Ty> bool signbit(_Ty _X) noexcept
{
    return __builtin_signbit(_X);
}
template <class _Ty> bool isfinite(_Ty _X) noexcept
{
    return __builtin_isfinite(_X);
}
template <class _Ty> bool isinf(_Ty _X) noexcept
{
    return __builtin_isinf(_X);
}
template <class _Ty> bool isnan(_Ty _X) noexcept
{
    return __builtin_isnan(_X);
}
template <class _Ty> bool isnormal(_Ty _X) noexcept
{
    return __builtin_isnormal(_X);
}
template <class _Ty1, class _Ty2> bool isgreater(_Ty1 _X, _Ty2 _Y) noexcept
{
    return __builtin_isgreater(_X, _Y);
}
template <class _Ty1, class _Ty2> bool isgreaterequal(_Ty1 _X, _Ty2 _Y) noexcept
{
    return __builtin_isgreaterequal(_X, _Y);
}
template <class _Ty1, class _Ty2> bool isless(_Ty1 _X, _Ty2 _Y) noexcept
{
    return __builtin_isless(_X, _Y);
}
template <class _Ty1, class _Ty2> bool islessequal(_Ty1 _X, _Ty2 _Y) noexcept
{
    return __builtin_islessequal(_X, _Y);
}
template <class _Ty1, class _Ty2> bool islessgreater(_Ty1 _X, _Ty2 _Y) noexcept
{
    return __builtin_islessgreater(_X, _Y);
}
template <class _Ty1, class _Ty2> bool isunordered(_Ty1 _X, _Ty2 _Y) noexcept
{
    return __builtin_isunordered(_X, _Y);
}
}
