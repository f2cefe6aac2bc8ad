// Whether this build runs under a sanitizer that maps shadow memory of its
// own (AddressSanitizer, ThreadSanitizer): such a build cannot run under a
// limit on its address space, nor in a small stack.
#pragma once

constexpr bool sanitized_build()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}
