// Stand-in for Microsoft's header of this name, for a syntax check only: Clang's, then marks the string intrinsics
// it defines as defined, so that mingw-w64's winnt.h does not define them again.
#pragma once
#include_next <intrin.h>
#define __INTRINSIC_DEFINED___movsb
#define __INTRINSIC_DEFINED___movsd
#define __INTRINSIC_DEFINED___movsq
#define __INTRINSIC_DEFINED___movsw
#define __INTRINSIC_DEFINED___stosb
#define __INTRINSIC_DEFINED___stosd
#define __INTRINSIC_DEFINED___stosq
#define __INTRINSIC_DEFINED___stosw
