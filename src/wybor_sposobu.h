// The choice of a way of doing one job by what the processor offers, the
// same for the decoders and the ways of formatting: a table of the ways
// this build has, the fastest first, each with what it needs of the
// processor, and the plain way last, which needs nothing.
#pragma once

#include "cechy_procesora.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

// Whether a processor offering `cechy` offers all that `potrzebne` asks:
// how each faster way's needs are checked.
constexpr bool wystarcza(const CechyProcesora& cechy, const CechyProcesora& potrzebne)
{
    return (cechy.popcnt || !potrzebne.popcnt) && (cechy.avx512f || !potrzebne.avx512f) &&
           (cechy.avx512_vbmi2 || !potrzebne.avx512_vbmi2);
}

// A way, by name, for the tests and the benchmarks.
template <typename Funkcja> struct Sposob {
    const char* nazwa;
    Funkcja funkcja;
};

// A way and what the processor must offer for it.
template <typename Funkcja> struct SposobIPotrzeby {
    Sposob<Funkcja> sposob;
    CechyProcesora potrzebne;
};

// The first way of `tabela` that a processor offering `cechy` can run, or
// else the plain way, last, which needs nothing. Where the plain way is the
// only one (cl builds no other), nothing is searched: no step of a search
// is left that could never run, which cl would warn of.
template <typename Funkcja, std::size_t N>
Funkcja najszybszy_sposob(const std::array<SposobIPotrzeby<Funkcja>, N>& tabela, const CechyProcesora& cechy)
{
    const auto wybrany = std::find_if(tabela.begin(), tabela.end() - 1, [&cechy](const SposobIPotrzeby<Funkcja>& s) {
        return wystarcza(cechy, s.potrzebne);
    });
    return wybrany->sposob.funkcja;
}

// Every way of `tabela` that a processor offering `cechy` can run, in
// their order. (The table's name is not that of the files' own tables,
// which cl would take as hidden where the template is instantiated.)
template <typename Funkcja, std::size_t N>
std::vector<Sposob<Funkcja>> sposoby_dla(const std::array<SposobIPotrzeby<Funkcja>, N>& tabela,
                                         const CechyProcesora& cechy)
{
    std::vector<Sposob<Funkcja>> wynik;
    for (const SposobIPotrzeby<Funkcja>& s : tabela) {
        if (wystarcza(cechy, s.potrzebne)) {
            wynik.push_back(s.sposob);
        }
    }
    return wynik;
}
