// Stand-in for Microsoft's header of this name, for a syntax check only: mingw-w64's, with the UCRT's call for a
// stream's buffer pointers, and mbstate_t's type, as the UCRT's brings it (corecrt.h, the stand-in).
#pragma once
#include_next <stdio.h>
#include <wchar.h>
extern "C" int __cdecl _get_stream_buffer_pointers(FILE*, char***, char***, int**);
