// Stand-in for Microsoft's header of this name, for a syntax check only: the terminate and unexpected handlers, as
// the compiler runtime declares them.
#pragma once
#include <vcruntime.h>
extern "C++" {
typedef void(__cdecl* terminate_function)();
typedef void(__cdecl* terminate_handler)();
typedef void(__cdecl* unexpected_function)();
typedef void(__cdecl* unexpected_handler)();
[[noreturn]] void __cdecl terminate() noexcept;
void __cdecl unexpected() noexcept(false);
int __cdecl _is_exception_typeof(const type_info&, struct _EXCEPTION_POINTERS*);
terminate_handler __cdecl set_terminate(terminate_handler) noexcept;
terminate_handler __cdecl _get_terminate();
unexpected_handler __cdecl set_unexpected(unexpected_handler) noexcept;
unexpected_handler __cdecl _get_unexpected();
}
