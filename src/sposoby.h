// The ways one job can be done, each under a name: the plain way, which runs
// everywhere, first, then those this build has and the processor can run,
// the fastest last. The patterns and the decoders each keep such a list,
// built once, on first use; the fastest way does the work, and the tests and
// benchmarks can name any of them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

template <typename Funkcja> struct Sposob {
    const char* nazwa;
    Funkcja funkcja;
};

template <typename Funkcja, std::size_t Najwiecej> class ListaSposobow {
public:
    // Adds a way faster than every one listed before it.
    constexpr void dodaj(const char* nazwa, Funkcja funkcja) { sposoby_.at(ile_++) = {nazwa, funkcja}; }

    [[nodiscard]] constexpr std::span<const Sposob<Funkcja>> wszystkie() const { return {sposoby_.data(), ile_}; }

    [[nodiscard]] constexpr Funkcja najszybszy() const { return sposoby_.at(ile_ - 1).funkcja; }

private:
    std::array<Sposob<Funkcja>, Najwiecej> sposoby_{};
    std::size_t ile_ = 0;
};
