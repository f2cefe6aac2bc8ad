// A proven upper bound on the number of primes up to a bound.
#pragma once

#include <cstddef>

// At least pi(n), the number of primes p <= n, for every int n; 0 for n <= 1.
// Near 2147483647 it is less than 0.05 % above pi(n).
std::size_t gorne_oszacowanie_pi(int n);
