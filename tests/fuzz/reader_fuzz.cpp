// The bound's reader against formatted input of an int: the same bytes,
// arriving in the way the fuzzer's data chooses, must give what
// std::istringstream >> int gives (the value, or the failure, with the
// nearest int when the number is out of range), and leave for the next
// reader what the kind of input allows.
//
// Data: four bytes, each taken less '0', then the input.
//   0  the kind of input: % 3 is a pipe, a terminal, a regular file; and
//      how lines end: / 3 % 2 is LF, CR LF ('0' a pipe with LF, '5' a
//      file with CR LF);
//   1  the most a read gives, 2 how often reads are interrupted or told to
//      try again (scripted_system.h);
//   3  0x80 and above: reads fail (EIO) from byte (this - 0x80) on;
//      0x40 to 0x7f: the file's offset cannot be set back (EINVAL).
// "0000" before the input reads it from a pipe, undisturbed.

#include "fail.h"
#include "scripted_system.h"

#include "odczyt_liczby.h"
#include "platforma.h"
#include "platforma_wewnetrzne.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using platforma::RodzajWejscia;
using Stan = OdczytLiczby::Stan;

const char* name(Stan s)
{
    switch (s) {
    case Stan::liczba:
        return "a number";
    case Stan::brak:
        return "no number";
    case Stan::poza_zakresem:
        return "out of range";
    case Stan::blad_odczytu:
        return "a read failure";
    }
    return "?";
}

struct Expected {
    OdczytLiczby result;
    std::size_t next_reader_at = 0;
};

// What formatted input makes of `input`, and where the byte that ended the
// number (or the end) lies.
OdczytLiczby formatted(const std::string& input, std::size_t& stop)
{
    std::istringstream in(input);
    int x = 0;
    in >> x;
    const bool failed = in.fail();
    in.clear();
    const auto at = static_cast<std::streamoff>(in.tellg());
    stop = at < 0 ? input.size() : static_cast<std::size_t>(at);
    if (!failed) {
        return {Stan::liczba, x};
    }
    // A failure leaves 0 where there was no number, the nearest int where
    // it did not fit.
    return {x == 0 ? Stan::brak : Stan::poza_zakresem, x};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return 0;
    }
    constexpr RodzajWejscia kinds[] = {RodzajWejscia::inne, RodzajWejscia::terminal, RodzajWejscia::plik};
    const auto header = [&](std::size_t k) { return static_cast<std::uint8_t>(data[k] - '0'); };
    const RodzajWejscia kind = kinds[header(0) % 3];
    const std::string_view line_end = header(0) / 3 % 2 == 0 ? "\n" : "\r\n";
    fuzz::Disturbances disturbances(data[1], data[2],
                                    data[0] | (data[1] << 8U) | (data[2] << 16U) | (std::uint32_t{data[3]} << 24U));
    const std::string input(reinterpret_cast<const char*>(data) + 4, size - 4);
    fuzz::ScriptedInput scripted_input;
    scripted_input.bytes = input;
    scripted_input.kind = kind;
    if (header(3) >= 0x80) {
        scripted_input.fails_at = header(3) - 0x80U;
    }
    const bool give_back_fails = header(3) >= 0x40 && header(3) < 0x80;

    fuzz::scripted() = {&disturbances, &scripted_input, nullptr};
    bool gave_back = false;
    const OdczytLiczby result = odczytaj_liczbe(
        kind, [](char* cel, std::size_t ile) { return platforma::czytaj(0, cel, ile); },
        [&](std::size_t bajty) {
            if (kind != RodzajWejscia::plik) {
                fuzz::fail("the offset of an input that is no file set back");
            }
            if (gave_back) {
                fuzz::fail("the offset set back twice");
            }
            gave_back = true;
            if (bajty > scripted_input.position) {
                fuzz::fail("set back before the start of the input");
            }
            if (give_back_fails) {
                errno = EINVAL;
                return platforma::wewnetrzne::porazka();
            }
            scripted_input.position -= bajty;
            return true;
        },
        line_end);
    fuzz::scripted() = {};

    // The number as formatted input reads it; a number is ended by the byte
    // after it, which the reader takes, or by the end of the input.
    std::size_t stop = 0;
    Expected expected{formatted(input, stop), 0};
    const std::size_t needed = stop + 1; // bytes the reader must see, the end counting as one
    std::size_t taken = std::min(needed, input.size());
    // Where lines end in CR LF, a file's number ended by CR takes its LF.
    const bool number = expected.result.stan != Stan::brak;
    if (line_end == "\r\n" && kind == RodzajWejscia::plik && number && stop + 1 < input.size() && input[stop] == '\r' &&
        input[stop + 1] == '\n' && scripted_input.fails_at != stop + 1) {
        ++taken;
    }
    const std::size_t read_to = scripted_input.read_ends.empty() ? 0 : scripted_input.read_ends.back();
    int reason = 0; // why reading failed, where it should
    if (scripted_input.fails_at && *scripted_input.fails_at < needed) {
        expected = {{Stan::blad_odczytu, 0}, *scripted_input.fails_at};
        reason = EIO;
    } else if (kind == RodzajWejscia::plik && give_back_fails && read_to > taken) {
        expected = {{Stan::blad_odczytu, 0}, read_to};
        reason = EINVAL;
    } else if (kind == RodzajWejscia::terminal) {
        // The rest of the typed line goes with the number: the next reader
        // starts after the read that gave the last byte taken.
        expected.next_reader_at = input.size();
        for (std::size_t k = 0; k < scripted_input.read_ends.size(); ++k) {
            if (scripted_input.read_ends[k] >= taken) {
                if (scripted_input.cut_by_reader[k]) {
                    fuzz::fail("a terminal's line cut short by the reader's buffer");
                }
                expected.next_reader_at = scripted_input.read_ends[k];
                break;
            }
        }
    } else {
        expected.next_reader_at = taken;
    }

    if (result.stan != expected.result.stan || result.wartosc != expected.result.wartosc) {
        const std::string what = std::string("read ") + name(result.stan) + " " + std::to_string(result.wartosc) +
                                 ", formatted input gives " + name(expected.result.stan) + " " +
                                 std::to_string(expected.result.wartosc);
        fuzz::fail(what);
    }
    if (scripted_input.position != expected.next_reader_at) {
        fuzz::fail("the next reader starts at byte " + std::to_string(scripted_input.position) + ", not at " +
                   std::to_string(expected.next_reader_at));
    }
    if (reason != 0) {
        // The reason kept is the failure's own, not that of an interrupted
        // read before it.
        const std::string kept = platforma::opis_bledu();
        errno = reason;
        platforma::wewnetrzne::porazka();
        if (kept != platforma::opis_bledu()) {
            fuzz::fail("the failure kept as \"" + kept + "\", not \"" + platforma::opis_bledu() + "\"");
        }
    }
    if (scripted_input.reads_after_failure > 1) {
        fuzz::fail("read on after a failure");
    }
    return 0;
}
