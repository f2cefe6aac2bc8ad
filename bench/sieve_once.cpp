// One call of Sito_Eratostenesa, or of primesieve's generate_primes into the
// same kind of list on one thread, in a process of its own, so that neither
// finds memory the other has already touched. Prints the seconds it took
// and what it found.
//
// Usage: sieve_once sito|primesieve BOUND

#include "sito_eratostenesa.h"

#include <primesieve.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: sieve_once sito|primesieve BOUND\n", stderr);
        return 2;
    }
    const std::string_view which = argv[1];
    const int n = std::atoi(argv[2]);
    primesieve::set_num_threads(1);

    const auto start = std::chrono::steady_clock::now();
    std::vector<int> primes;
    if (which == "sito") {
        primes = Sito_Eratostenesa(n);
    } else {
        primesieve::generate_primes(n, &primes);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    std::printf("%.6f %zu %d\n", took.count(), primes.size(), primes.empty() ? 0 : primes.back());
    return 0;
}
