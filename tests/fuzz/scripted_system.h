// A system played from memory for the fuzz targets: the platform layer's
// single reads and writes (one call each, which platforma::czytaj and
// platforma::zapisz_calosc repeat) served from a string, in the sizes and
// with the interruptions, waits and failures that a few bytes of the
// fuzzer's data choose. Everything above those calls is the program's own.
#pragma once

#include "platforma.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// How the system disturbs each call, from two bytes, each taken less '0' so
// that "00" disturbs nothing: how many bytes a call moves at most (% 64:
// 1 to 63, or 0 for as many as asked), and how often a call is interrupted
// (bits 0-1: EINTR in 8 calls) or told to try again (bits 2-3: EAGAIN in 8)
// before it moves any. '3' interrupts 3 calls in 8, '<' has 3 in 8 try
// again, '?' both.
class Disturbances {
public:
    Disturbances(std::uint8_t sizes, std::uint8_t interruptions, std::uint32_t seed);

    // Whether this call fails for now, with errno set to the reason.
    bool interrupts();
    // How much of `asked` bytes this call moves: at least one.
    std::size_t allows(std::size_t asked);

private:
    std::uint32_t next();

    std::size_t largest_; // 0: as many as asked
    unsigned eintr_in_8_;
    unsigned eagain_in_8_;
    std::uint32_t state_;
};

// The input a reader sees: `bytes`, taken from `position` on, delivered as
// its kind delivers them (a terminal a line a read at most, and at most
// 4096 bytes of it, as Linux's does), failing with EIO from byte
// `fails_at` on.
struct ScriptedInput {
    std::string_view bytes;
    platforma::RodzajWejscia kind = platforma::RodzajWejscia::inne;
    std::optional<std::size_t> fails_at;
    std::size_t position = 0;
    std::vector<std::size_t> read_ends; // where each read that moved bytes ended
    // Whether that read gave less than the system had ready (a terminal: the
    // rest of the line, up to 4096 bytes) because the reader asked for less.
    std::vector<bool> cut_by_reader;
    std::size_t reads_after_failure = 0;
};

// The output a writer writes to: every byte taken, and each call. The
// call numbered `fails_at_call` (from 0) fails with EIO, the one numbered
// `takes_nothing_at_call` returns 0.
struct ScriptedOutput {
    struct Call {
        const char* data;
        std::size_t asked;
        std::ptrdiff_t moved;
        bool refused; // failed for good, or took nothing
    };
    std::string written;
    std::vector<Call> calls;
    std::optional<std::size_t> fails_at_call;
    std::optional<std::size_t> takes_nothing_at_call;
};

// What the single calls serve while a target runs; the target sets them
// and clears them after.
struct Scripted {
    Disturbances* disturbances = nullptr;
    ScriptedInput* input = nullptr;
    ScriptedOutput* output = nullptr;
};
Scripted& scripted();

} // namespace fuzz
