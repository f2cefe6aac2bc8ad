// The counting operator new (counted_allocations.h).

#include "counted_allocations.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> bytes{0};

} // namespace

// Every allocation of this test program goes through here; while counting,
// it is counted. Memory that cannot be had goes to the handler set with
// std::set_new_handler, as with the usual operator new, and throws only
// where there is none.
void* operator new(std::size_t size)
{
    if (counting.load()) {
        allocations.fetch_add(1);
        bytes.fetch_add(size);
    }
    for (;;) {
        if (void* p = std::malloc(size == 0 ? 1 : size)) {
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

// GCC takes the free() below for one of memory from the usual operator new,
// which here is the malloc() above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t /*size*/) noexcept
{
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void start_counting_allocations()
{
    allocations = 0;
    bytes = 0;
    counting = true;
}

Allocations stop_counting_allocations()
{
    counting = false;
    return {allocations.load(), bytes.load()};
}
