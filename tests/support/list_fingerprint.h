// A list's size and a hash of its elements (FNV-1a of each as 32 bits), so
// that two long lists can be compared without holding both at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

struct Fingerprint {
    std::size_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const Fingerprint&) const = default;
};

inline Fingerprint fingerprint(const std::vector<int>& list)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (const int k : list) {
        h = (h ^ static_cast<std::uint32_t>(k)) * 1099511628211ULL;
    }
    return {list.size(), h};
}

inline void PrintTo(const Fingerprint& f, std::ostream* os)
{
    *os << f.size << " elements, hash " << f.hash;
}
