// A descriptor that is not open, given to each call of the platform layer
// that takes one: the call fails with the reason a user would be told, and
// the process goes on (Visual Studio's C library would end it, were such a
// descriptor to reach it).

#include "platforma.h"
#include "platforma_wewnetrzne.h"

#include <gtest/gtest.h>

#include <cerrno>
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
        // Another reason first, so that each row's own must replace it.
        platforma::wewnetrzne::zapamietaj({EIO});
        EXPECT_TRUE(call.fails());
        EXPECT_STREQ(platforma::opis_bledu(), "nieprawidlowy deskryptor pliku");
    }
    EXPECT_EQ(platforma::rodzaj_wejscia(not_open), platforma::RodzajWejscia::inne);
    EXPECT_FALSE(platforma::jest_terminalem(not_open));
}

// Two reasons that no refused write or read shows (a descriptor that is
// full or empty for now is waited for, an interrupted call is made again,
// and an interrupted close has closed), which the phrases still cover in
// case a call of the system gives them where it should not.
TEST(ReasonsNeverShownByAWrite, HaveTheirPhrases)
{
    const struct {
        int number;
        const char* phrase;
    } reasons[] = {
        {EAGAIN, "zasob chwilowo niedostepny"},
        {EINTR, "przerwane wywolanie systemowe"},
    };
    for (const auto& reason : reasons) {
        errno = reason.number;
        EXPECT_FALSE(platforma::wewnetrzne::porazka());
        EXPECT_STREQ(platforma::opis_bledu(), reason.phrase);
    }
}

} // namespace
