// Stand-in for Microsoft's header of this name, for a syntax check only: mingw-w64's, with what the UCRT's also
// declares: mbstate_t's type, the invalid-parameter calls, _ACRTIMP.
#pragma once
#include_next <corecrt.h>
// mbstate_t's type comes with mingw-w64's <wchar.h>, which needs the definitions of <corecrt_stdio_config.h>: where
// that header is what includes this one, before its definitions, <wchar.h> comes with <stdio.h> (the stand-in).
#ifndef _STDIO_CONFIG_DEFINED
#include <wchar.h>
#endif
extern "C" {
__declspec(noreturn) void __cdecl _invalid_parameter_noinfo_noreturn(void);
void __cdecl _invalid_parameter_noinfo(void);
}
#define _CRT_SECURE_INVALID_PARAMETER(expr) ::_invalid_parameter_noinfo_noreturn()
#define _ACRTIMP
