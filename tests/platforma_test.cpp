// A descriptor that is not open, given to each call of the platform layer
// that takes one: the call fails with the reason a user would be told, and
// the process goes on (Visual Studio's C library would end it, were such a
// descriptor to reach it).

#include "platforma.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(NotOpenDescriptor, EachCallFailsWithItsReason)
{
    constexpr int not_open = -1;
    char byte = 0;
    const struct {
        const char* name;
        std::function<bool()> fails;
    } calls[] = {
        {"czytaj", [&] { return !platforma::czytaj(not_open, &byte, 1).has_value(); }},
        {"zapisz_calosc", [] { return !platforma::zapisz_calosc(not_open, "2"); }},
        {"cofnij", [] { return !platforma::cofnij(not_open, 1); }},
        {"zamknij", [] { return !platforma::zamknij(not_open); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        EXPECT_TRUE(call.fails());
        EXPECT_STREQ(platforma::opis_bledu(), "nieprawidlowy deskryptor pliku");
    }
    EXPECT_EQ(platforma::rodzaj_wejscia(not_open), platforma::RodzajWejscia::inne);
    EXPECT_FALSE(platforma::jest_terminalem(not_open));
}

} // namespace
