// A proven upper bound on the number of primes up to a bound.
#pragma once

#include <cstddef>

// At least pi(n), the number of primes p <= n, for every int n; 0 for n <= 1.
// At the known counts from 10^8 to 2147483647 it is less than 0.04 % above
// pi(n) (0.036 % at 2147483647), so the list wastes little room.
std::size_t gorne_oszacowanie_pi(int n);
