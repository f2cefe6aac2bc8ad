// The platform layer's single calls (platforma_wewnetrzne.h), played from
// memory as scripted_system.h describes, in place of the system's own.

#include "scripted_system.h"

#include "fail.h"

#include "platforma.h"
#include "platforma_wewnetrzne.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fuzz {

Disturbances::Disturbances(std::uint8_t sizes, std::uint8_t interruptions, std::uint32_t seed)
    : largest_(static_cast<std::uint8_t>(sizes - '0') % 64U),
      eintr_in_8_(static_cast<std::uint8_t>(interruptions - '0') & 3U),
      eagain_in_8_((static_cast<std::uint8_t>(interruptions - '0') >> 2U) & 3U), state_(seed | 1U)
{
}

std::uint32_t Disturbances::next()
{
    // xorshift32: any fixed sequence will do, the same for the same seed.
    state_ ^= state_ << 13U;
    state_ ^= state_ >> 17U;
    state_ ^= state_ << 5U;
    return state_;
}

bool Disturbances::interrupts()
{
    if (eintr_in_8_ + eagain_in_8_ == 0) {
        return false;
    }
    const unsigned draw = next() % 8;
    if (draw < eintr_in_8_) {
        errno = EINTR;
        return true;
    }
    if (draw < eintr_in_8_ + eagain_in_8_) {
        errno = EAGAIN;
        return true;
    }
    return false;
}

std::size_t Disturbances::allows(std::size_t asked)
{
    if (largest_ == 0) {
        return asked;
    }
    return std::min<std::size_t>(asked, 1 + next() % largest_);
}

Scripted& scripted()
{
    static Scripted s;
    return s;
}

} // namespace fuzz

namespace platforma::wewnetrzne {

std::ptrdiff_t czytaj_raz(int /*fd*/, char* cel, std::size_t ile)
{
    fuzz::Scripted& s = fuzz::scripted();
    fuzz::ScriptedInput& in = *s.input;
    if (ile == 0) {
        fuzz::fail("a read of 0 bytes asked for");
    }
    if (s.disturbances->interrupts()) {
        porazka();
        return -1;
    }
    if (in.fails_at && in.position >= *in.fails_at) {
        ++in.reads_after_failure;
        errno = EIO;
        porazka();
        return -1;
    }
    // What the system has ready, and what of it this read takes.
    std::size_t ready = in.bytes.size() - in.position;
    if (in.fails_at) {
        ready = std::min(ready, *in.fails_at - in.position);
    }
    if (in.kind == RodzajWejscia::terminal) {
        const std::size_t line_end = in.bytes.find('\n', in.position);
        if (line_end != std::string_view::npos) {
            ready = std::min(ready, line_end + 1 - in.position);
        }
        ready = std::min<std::size_t>(ready, 4096);
    }
    std::size_t n = std::min(ile, ready);
    if (n > 0) {
        // A short read; at the end of the input, or of a line typed with
        // Ctrl-D, the rest of it comes with the next.
        n = s.disturbances->allows(n);
        std::memcpy(cel, in.bytes.data() + in.position, n);
        in.position += n;
        in.read_ends.push_back(in.position);
        in.cut_by_reader.push_back(n == ile && ile < ready);
    }
    return static_cast<std::ptrdiff_t>(n);
}

std::ptrdiff_t zapisz_raz(int /*fd*/, const char* dane, std::size_t ile)
{
    fuzz::Scripted& s = fuzz::scripted();
    fuzz::ScriptedOutput& out = *s.output;
    const std::size_t number = out.calls.size();
    std::ptrdiff_t moved = 0;
    bool refused = false;
    if (s.disturbances->interrupts()) {
        moved = -1;
    } else if (out.fails_at_call == number) {
        errno = EIO;
        moved = -1;
        refused = true;
    } else if (out.takes_nothing_at_call == number) {
        refused = true;
    } else {
        const std::size_t n = s.disturbances->allows(ile);
        out.written.append(dane, n);
        moved = static_cast<std::ptrdiff_t>(n);
    }
    out.calls.push_back({dane, ile, moved, refused});
    if (moved < 0) {
        porazka();
    }
    return moved;
}

bool przeczekaj(Kierunek /*kierunek*/, int /*fd*/)
{
    // Ready at once: the next call goes on.
    return errno == EAGAIN;
}

} // namespace platforma::wewnetrzne

namespace platforma {

// The writer asks for its buffer's pages ahead, and in a huge page; only
// hints, which the system played from memory has no use for.
void zajmij_pamiec(void* /*poczatek*/, std::size_t /*bajty*/) {}

void chce_duzych_stron(void* /*poczatek*/, std::size_t /*bajty*/) {}

// The writer takes the fastest way of formatting this processor runs; the
// system, as Linux does, leaves the answer to the processor's own registers.
std::optional<bool> avx512_wedlug_systemu()
{
    return std::nullopt;
}

} // namespace platforma
