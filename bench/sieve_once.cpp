// One call of Sito_Eratostenesa, or of primesieve's generate_primes into the
// same kind of list on one thread, in a process of its own, so that neither
// finds memory the other has already touched. Prints the seconds it took
// and what it found.
//
// The sieve's way of collecting can be named, so that each way this
// processor can run is timed, not only the one the sieve would choose:
// `sito:DECODER`, with the names listed by dekodery() (`sieve_once ways`
// prints them), on one thread. So can the number of threads the sieve
// shares its work among: `sito@THREADS`, with the decoder it chooses.
//
// Usage: sieve_once sito|sito:DECODER|sito@THREADS|primesieve BOUND
//        sieve_once ways

#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"
#include "sito_eratostenesa.h"
#include "sito_eratostenesa_wewnetrzne.h"

#include <primesieve.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: sieve_once sito|sito:DECODER|sito@THREADS|primesieve BOUND\n       sieve_once ways\n", stderr);
    return 2;
}

void print_names(const char* what, const std::vector<SposobDekodowania>& sposoby)
{
    std::printf("%s:", what);
    for (const auto& s : sposoby) {
        std::printf(" %s", s.nazwa);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "ways") {
        print_names("decoders", dekodery(cechy_procesora()));
        return 0;
    }
    if (argc != 3) {
        return usage();
    }
    const std::string which = argv[1];
    const int n = std::atoi(argv[2]);
    primesieve::set_num_threads(1);

    std::function<std::vector<int>()> sieve;
    if (which == "sito") {
        sieve = [n] { return Sito_Eratostenesa(n); };
    } else if (which == "primesieve") {
        sieve = [n] {
            std::vector<int> primes;
            primesieve::generate_primes(n, &primes);
            return primes;
        };
    } else if (which.starts_with("sito:")) {
        // Looked up before the clock starts, as the sieve itself does once.
        Dekoder dekoder = nullptr;
        for (const auto& s : dekodery(cechy_procesora())) {
            dekoder = which.substr(5) == s.nazwa ? s.funkcja : dekoder;
        }
        if (dekoder == nullptr) {
            std::fprintf(stderr, "sieve_once: %s: no such way on this processor\n", which.c_str());
            return usage();
        }
        sieve = [n, dekoder] { return sito_z_dekoderem(n, dekoder); };
    } else if (which.starts_with("sito@") && std::atoi(which.c_str() + 5) > 0) {
        const auto watki = static_cast<unsigned>(std::atoi(which.c_str() + 5));
        const Dekoder dekoder = najszybszy_dekoder(cechy_procesora());
        sieve = [n, dekoder, watki] { return sito_z_dekoderem(n, dekoder, {.watki = watki}); };
    } else {
        return usage();
    }

    const auto start = std::chrono::steady_clock::now();
    const std::vector<int> primes = sieve();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    std::printf("%.6f %zu %d\n", took.count(), primes.size(), primes.empty() ? 0 : primes.back());
    return 0;
}
