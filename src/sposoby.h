// The ways one job can be done, each under a name: the plain way, which runs
// everywhere, first, then those this build has and the processor can run,
// the fastest last. The decoders keep such a list, built once, on first
// use; the fastest way does the work, and the tests and benchmarks can name
// any of them.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

template <typename Funkcja> struct Sposob {
    const char* nazwa;
    Funkcja funkcja;
};

// A way this build has, and whether the processor can run it.
template <typename Funkcja> struct Kandydat {
    const char* nazwa;
    Funkcja funkcja;
    bool dziala;
};

template <typename Funkcja, std::size_t Najwiecej> class ListaSposobow {
public:
    // The candidates the processor can run, given from the slowest to the
    // fastest.
    constexpr ListaSposobow(std::initializer_list<Kandydat<Funkcja>> kandydaci)
    {
        for (const Kandydat<Funkcja>& k : kandydaci) {
            if (k.dziala) {
                sposoby_.at(ile_++) = {k.nazwa, k.funkcja};
            }
        }
    }

    [[nodiscard]] constexpr std::span<const Sposob<Funkcja>> wszystkie() const { return {sposoby_.data(), ile_}; }

    [[nodiscard]] constexpr Funkcja najszybszy() const { return sposoby_.at(ile_ - 1).funkcja; }

private:
    std::array<Sposob<Funkcja>, Najwiecej> sposoby_{};
    std::size_t ile_ = 0;
};
