// Stand-in for Microsoft's header of this name, for a syntax check only: jmp_buf as the UCRT declares it
// (mingw-w64's renames _setjmp, which Clang's intrin.h declares).
#pragma once
#include <vcruntime.h>
extern "C" {
typedef struct __declspec(align(16)) _SETJMP_FLOAT128 {
    unsigned __int64 Halves[2];
} SETJMP_FLOAT128;
#define _JBLEN 16
typedef SETJMP_FLOAT128 _JBTYPE;
typedef _JBTYPE jmp_buf[_JBLEN];
int __cdecl _setjmp(jmp_buf);
#define setjmp _setjmp
__declspec(noreturn) void __cdecl longjmp(jmp_buf, int);
}
