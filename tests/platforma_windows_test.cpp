// Windows' own error codes, given the program's phrases: each looked up in
// the table of Windows' codes, never taken for an errno value, whose
// numbers mean other things (21, 28 and 32 are "is a directory", "no space
// left" and "broken pipe" there).

#include "platforma.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <io.h>

#include <windows.h>

namespace {

struct Code {
    unsigned long kod;
    const char* phrase;
};

TEST(WindowsCodes, HaveTheirOwnPhrases)
{
    const Code codes[] = {
        {ERROR_BROKEN_PIPE, "przerwany potok"},
        {ERROR_NO_DATA, "przerwany potok"},
        {ERROR_DISK_FULL, "brak miejsca na urzadzeniu"},
        {ERROR_ACCESS_DENIED, "brak dostepu"},
        {ERROR_DIRECTORY, "to jest katalog"},
        {ERROR_NOT_READY, "urzadzenie nie jest gotowe"},                         // 21
        {ERROR_SHARING_VIOLATION, "plik uzywany przez inny proces"},             // 32
        {ERROR_INVALID_FUNCTION, "operacja nieobslugiwana przez to urzadzenie"}, // 1
        {ERROR_OUT_OF_PAPER, "blad systemu numer 28"},                           // no phrase
        {12345, "blad systemu numer 12345"},
    };
    for (const Code& c : codes) {
        EXPECT_EQ(std::string(platforma::opis_kodu_windows(c.kod)), c.phrase) << "code " << c.kod;
    }
}

// NUL is a character device, which the C library's _isatty takes for a
// terminal; it is no console, and output to it gets a file's blocks.
TEST(WindowsConsole, NulIsNoConsole)
{
    const HANDLE nul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(nul), 0);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(platforma::jest_terminalem(fd));
    EXPECT_NE(platforma::rodzaj_wejscia(fd), platforma::RodzajWejscia::terminal);
    ::_close(fd);
}

} // namespace
