// The plain Sieve of Eratosthenes, one flag per number and every pass from
// 2 * i on: the independent reference the tests compare the program with.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<int> reference_primes(int n)
{
    if (n < 2) {
        return {};
    }
    std::vector<bool> a(static_cast<std::size_t>(n) + 1, true);
    a[0] = false;
    a[1] = false;
    for (std::int64_t i = 2; i * i <= n; ++i) {
        if (a[static_cast<std::size_t>(i)]) {
            for (std::int64_t j = 2 * i; j <= n; j += i) {
                a[static_cast<std::size_t>(j)] = false;
            }
        }
    }
    std::vector<int> primes;
    // 64-bit, as i reaches n + 1, past the int range at the top bound.
    for (std::int64_t i = 2; i <= n; ++i) {
        if (a[static_cast<std::size_t>(i)]) {
            primes.push_back(static_cast<int>(i));
        }
    }
    return primes;
}
