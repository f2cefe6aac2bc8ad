// Stand-in for Microsoft's header of this name, for a syntax check only: the compiler runtime's macros and types
// that Microsoft's library and C runtime headers expect.
#pragma once
#include <sal.h>
#include <vadefs.h>
#define _VCRT_COMPILER_PREPROCESSOR 1
#define _CRT_BEGIN_C_HEADER extern "C" {
#define _CRT_END_C_HEADER }
#define _VCRTIMP
#define _CRTIMP
#define _VCRUNTIME_DISABLED_WARNINGS
#define _VCRUNTIME_DISABLED_WARNING_4339_4412
#define _CRT_STRINGIZE_(x) #x
#define _CRT_STRINGIZE(x) _CRT_STRINGIZE_(x)
#define _CRT_WIDE_(s) L##s
#define _CRT_WIDE(s) _CRT_WIDE_(s)
#define _CRT_CONCATENATE_(a, b) a##b
#define _CRT_CONCATENATE(a, b) _CRT_CONCATENATE_(a, b)
#define _CRT_UNPARENTHESIZE_(...) __VA_ARGS__
#define _CRT_UNPARENTHESIZE(...) _CRT_UNPARENTHESIZE_ __VA_ARGS__
#define _VCRT_ALIGN(x) __declspec(align(x))
#define _CRTALLOCATOR __declspec(allocator)
#define _CRTRESTRICT __declspec(restrict)
#define _CRT_HYBRIDPATCHABLE
#define _CRT_INSECURE_DEPRECATE(_Replacement)
#define _CRT_DEPRECATE_TEXT(_Text) __declspec(deprecated(_Text))
#define _CRT_GUARDOVERFLOW
#define _CRT_JIT_INTRINSIC
#define _HAS_EXCEPTIONS 1
#define _CRT_HAS_CXX17 1
#define _HAS_NODISCARD 1
#define _NODISCARD [[nodiscard]]
#define _UNALIGNED __unaligned
#define __CLRCALL_PURE_OR_CDECL __cdecl
#define __CLRCALL_OR_CDECL __cdecl
#define __CRTDECL __cdecl
#define _VCRTIMP_ALT
#define _STL_DISABLE_DEPRECATED_WARNING
#define _STL_RESTORE_DEPRECATED_WARNING
#ifndef _SIZE_T_DEFINED
#define _SIZE_T_DEFINED
typedef unsigned __int64 size_t;
#endif
#ifndef _PTRDIFF_T_DEFINED
#define _PTRDIFF_T_DEFINED
typedef __int64 ptrdiff_t;
#endif
#ifndef _INTPTR_T_DEFINED
#define _INTPTR_T_DEFINED
typedef __int64 intptr_t;
#endif
#ifndef _UINTPTR_T_DEFINED
#define _UINTPTR_T_DEFINED
typedef unsigned __int64 uintptr_t;
#endif
typedef bool __vcrt_bool;
#define _CRT_PACKING 8
#define _VCRUNTIME_NOINLINE __declspec(noinline)
#define __STDC_SECURE_LIB__ 200411L
#define __GOT_SECURE_LIB__ __STDC_SECURE_LIB__
#define __STDC_WANT_SECURE_LIB__ 1
#define _CRT_SECURE_CPP_NOTHROW throw()
#define _CRT_NOEXCEPT noexcept
extern "C" {
void __cdecl __security_init_cookie(void);
extern unsigned __int64 __security_cookie;
}
#define __CLR_OR_THIS_CALL
#if _MSVC_LANG > 202002L
#define _HAS_CXX17 1
#define _HAS_CXX20 1
#define _HAS_CXX23 1
#elif _MSVC_LANG > 201703L
#define _HAS_CXX17 1
#define _HAS_CXX20 1
#define _HAS_CXX23 0
#elif _MSVC_LANG > 201402L
#define _HAS_CXX17 1
#define _HAS_CXX20 0
#define _HAS_CXX23 0
#else
#define _HAS_CXX17 0
#define _HAS_CXX20 0
#define _HAS_CXX23 0
#endif
#define _MSVC_CONSTEXPR
#define _CRT_SATELLITE_1
#define _CRT_SATELLITE_2
#define _CRT_SATELLITE_CODECVT_IDS
#define _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
