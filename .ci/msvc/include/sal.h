// Stand-in for Microsoft's header of this name, for a syntax check only: mingw-w64's, with the annotations it lacks
// and Microsoft's library uses, empty.
#pragma once
#include_next <sal.h>
#ifndef _Deref_post_opt_valid_
#define _Deref_post_opt_valid_
#endif
