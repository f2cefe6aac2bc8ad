// One phase of the program, or the least that phase can cost on this
// machine, timed in a process of its own, so that each starts with the
// memory a fresh run of the program gets. bench/phases.py puts them side by
// side.
//
//   sieve        Sito_Eratostenesa(n), its list in fresh memory
//   sieve-warm   the same, its list in memory already written once: the
//                sieve's own work, without the list's first touch
//   peer-warm    primesieve's generate_primes on one thread into a list in
//                memory already written once: the least the sieving costs
//   touch        the list's pages taken from the system in one call, in huge
//                pages where it gives them, as the sieve asks, and a byte
//                written in each page (a virtual machine may trap at the
//                first write to a page even so): the least the list's first
//                touch costs (writing the primes is the sieve's own work)
//   format       the listing formatted and written to /dev/null
//   format-plain the same, formatted the plain way, as on a processor
//                without the faster ways
//   format-warm  the same a second time in the process, the writer's buffer
//                in memory already written once: formatting without the
//                buffer's first touch
//   copy         the listing's bytes, ready in memory, copied into a 1 MiB
//                buffer a block at a time: the least formatting costs
//   pipe         the listing formatted and written through a pipe to `cat`
//   pipe-only    as many bytes as the listing has, from one block of it
//                ready in the cache, written through the same pipe to `cat`:
//                the least the pipe costs
//
// Prints the seconds the phase took and a check of what it handled (the
// count of primes, or of bytes), which must agree between runs.
//
// Usage: phases MODE BOUND

#include "cechy_procesora.h"
#include "formatowanie.h"
#include "oszacowanie_pi.h"
#include "platforma.h"
#include "sito_eratostenesa.h"
#include "zapis.h"

#include <primesieve.hpp>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr std::string_view naglowek = "Znalieziono: \n";

// Freed memory stays with the process and is handed out again, so that a
// second list lands in pages the first one wrote.
void keep_freed_memory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

// The listing's bytes, as the program writes them.
std::string listing(const std::vector<int>& wynik)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr || !zapisz_wykaz(fileno(file), naglowek, wynik, blok_pliku)) {
        std::perror("phases: listing");
        std::exit(1);
    }
    std::string text(static_cast<std::size_t>(lseek(fileno(file), 0, SEEK_END)), '\0');
    if (pread(fileno(file), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        std::perror("phases: listing");
        std::exit(1);
    }
    std::fclose(file);
    return text;
}

// A pipe to `cat > /dev/null`, as large as the program makes its pipe.
std::FILE* pipe_to_cat()
{
    std::FILE* reader = popen("cat > /dev/null", "w");
    if (reader == nullptr) {
        std::perror("phases: cat");
        std::exit(1);
    }
    platforma::powieksz_potok(fileno(reader), blok_pliku);
    return reader;
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "phases: %s failed\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: phases sieve|sieve-warm|peer-warm|touch|format|format-plain|format-warm|copy|pipe|pipe-only "
                   "BOUND\n",
                   stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const int n = std::atoi(argv[2]);
    primesieve::set_num_threads(1);
    double took = 0;
    std::size_t handled = 0;

    if (mode == "sieve") {
        const auto start = Clock::now();
        const std::vector<int> wynik = Sito_Eratostenesa(n);
        took = since(start);
        handled = wynik.size();
    } else if (mode == "sieve-warm" || mode == "peer-warm") {
        keep_freed_memory();
        const auto sieve = [&] {
            if (mode == "sieve-warm") {
                return Sito_Eratostenesa(n);
            }
            std::vector<int> primes;
            primesieve::generate_primes(n, &primes);
            return primes;
        };
        {
            const std::vector<int> first = sieve();
        }
        const auto start = Clock::now();
        const std::vector<int> wynik = sieve();
        took = since(start);
        handled = wynik.size();
    } else if (mode == "touch") {
        const std::size_t count = primesieve::count_primes(0, n);
        const auto start = Clock::now();
        std::vector<int> list;
        list.reserve(gorne_oszacowanie_pi(n));
        platforma::chce_duzych_stron(list.data(), list.capacity() * sizeof(int));
        platforma::zajmij_pamiec(list.data(), list.capacity() * sizeof(int));
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        auto* const bytes = static_cast<volatile char*>(static_cast<void*>(list.data()));
        for (std::size_t at = 0; at < list.capacity() * sizeof(int); at += page) {
            bytes[at] = 1;
        }
        took = since(start);
        handled = count;
    } else if (mode == "format" || mode == "format-plain" || mode == "pipe" || mode == "format-warm") {
        const std::vector<int> wynik = Sito_Eratostenesa(n);
        // The plain way is the one a processor that offers nothing can run.
        const Formater way =
            mode == "format-plain" ? formatery({}).front().funkcja : najszybszy_formater(cechy_procesora());
        const auto to_null = [&] {
            const int null = open("/dev/null", O_WRONLY);
            check(null >= 0 && zapisz_wykaz(null, naglowek, wynik, blok_pliku, way) && close(null) == 0,
                  "writing to /dev/null");
        };
        if (mode == "format-warm") {
            keep_freed_memory();
            to_null();
        }
        const auto start = Clock::now();
        if (mode != "pipe") {
            to_null();
        } else {
            std::FILE* reader = pipe_to_cat();
            check(zapisz_wykaz(fileno(reader), naglowek, wynik, blok_pliku), "writing into the pipe");
            check(pclose(reader) == 0, "cat");
        }
        took = since(start);
        handled = wynik.size();
    } else if (mode == "copy" || mode == "pipe-only") {
        const std::string text = listing(Sito_Eratostenesa(n));
        std::vector<char> block(blok_pliku);
        const std::string_view first_block = std::string_view(text).substr(0, block.size());
        const auto start = Clock::now();
        if (mode == "copy") {
            for (std::size_t at = 0; at < text.size(); at += block.size()) {
                const std::size_t size = std::min(block.size(), text.size() - at);
                std::memcpy(block.data(), text.data() + at, size);
                // The copy is seen as used, so that it stays.
                asm volatile("" : : "r"(block.data()) : "memory");
            }
        } else {
            std::FILE* reader = pipe_to_cat();
            for (std::size_t at = 0; at < text.size(); at += first_block.size()) {
                const std::size_t size = std::min(first_block.size(), text.size() - at);
                check(platforma::zapisz_calosc(fileno(reader), first_block.substr(0, size)), "writing into the pipe");
            }
            check(pclose(reader) == 0, "cat");
        }
        took = since(start);
        handled = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
    } else {
        std::fprintf(stderr, "phases: no mode %s\n", mode.c_str());
        return 2;
    }
    std::printf("%.6f %zu\n", took, handled);
    return 0;
}
