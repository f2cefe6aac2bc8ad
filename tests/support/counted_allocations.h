// What a test program takes from the heap. Linked into one (the sieve's
// tests), it replaces that program's operator new with one that takes
// memory from malloc, as the usual one does, and counts every allocation
// while asked to.
#pragma once

#include <cstddef>

struct Allocations {
    std::size_t count;
    std::size_t bytes;
};

void start_counting_allocations();
Allocations stop_counting_allocations();

// What `work` takes from the heap through operator new.
template <typename Work> Allocations allocations_of(Work work)
{
    start_counting_allocations();
    work();
    return stop_counting_allocations();
}
