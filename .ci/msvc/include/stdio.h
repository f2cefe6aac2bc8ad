// Stand-in for Microsoft's header of this name, for a syntax check only: mingw-w64's, with the UCRT's call for a
// stream's buffer pointers.
#pragma once
#include_next <stdio.h>
extern "C" int __cdecl _get_stream_buffer_pointers(FILE*, char***, char***, int**);
