// The probe of huge pages (huge_pages.h).

#include "huge_pages.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

std::string huge_pages_unavailable()
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t huge = std::size_t{2} << 20;
    constexpr std::size_t bytes = 4 * huge;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* const memory = ::mmap(nullptr, bytes + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return "cannot map memory for the probe";
    }
    const auto start = reinterpret_cast<std::uintptr_t>(memory); // NOLINT
    auto* const aligned = static_cast<unsigned char*>(memory) + (huge - start % huge) % huge;
    std::string why;
    if (::madvise(aligned, bytes, MADV_HUGEPAGE) != 0) {
        why = "this system refuses MADV_HUGEPAGE (no transparent huge pages)";
    } else {
        rusage before{};
        rusage after{};
        ::getrusage(RUSAGE_SELF, &before);
        for (std::size_t k = 0; k < bytes; k += page) {
            static_cast<volatile unsigned char*>(aligned)[k] = 1;
        }
        ::getrusage(RUSAGE_SELF, &after);
        const long faults = after.ru_minflt - before.ru_minflt;
        if (faults > static_cast<long>(bytes / page / 16)) {
            why = "this system gives no huge pages now: " + std::to_string(faults) + " faults for " +
                  std::to_string(bytes / page) + " pages asked for in huge pages";
        }
    }
    ::munmap(memory, bytes + huge);
    return why;
#else
    return "this system has no call to ask for huge pages";
#endif
}
