// Windows' own error codes, given the program's phrases: each looked up in
// the table of Windows' codes, never taken for an errno value, whose
// numbers mean other things (21, 28 and 32 are "is a directory", "no space
// left" and "broken pipe" there).

#include "platforma.h"
#include "platforma_wewnetrzne.h"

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
    // Every code the program knows, as README lists them; then codes it
    // does not know, whose numbers mean other things among errno values.
    const Code codes[] = {
        {ERROR_INVALID_HANDLE, "nieprawidlowy deskryptor pliku"},
        {ERROR_ACCESS_DENIED, "brak dostepu"},
        {ERROR_NO_DATA, "przerwany potok"},
        {ERROR_BROKEN_PIPE, "przerwany potok"},
        {ERROR_PIPE_NOT_CONNECTED, "przerwany potok"},
        {ERROR_HANDLE_DISK_FULL, "brak miejsca na urzadzeniu"},
        {ERROR_DISK_FULL, "brak miejsca na urzadzeniu"},
        {ERROR_FILE_TOO_LARGE, "plik zbyt duzy"},
        {ERROR_WRITE_PROTECT, "system plikow tylko do odczytu"},
        {ERROR_NOT_ENOUGH_MEMORY, "za malo pamieci"},
        {ERROR_OUTOFMEMORY, "za malo pamieci"},
        {ERROR_NOT_ENOUGH_QUOTA, "za malo pamieci"},
        {ERROR_WORKING_SET_QUOTA, "za malo pamieci"},
        {ERROR_NO_SYSTEM_RESOURCES, "brak miejsca w buforach systemu"},
        {ERROR_READ_FAULT, "blad wejscia-wyjscia"},
        {ERROR_WRITE_FAULT, "blad wejscia-wyjscia"},
        {ERROR_IO_DEVICE, "blad wejscia-wyjscia"},
        {ERROR_GEN_FAILURE, "blad wejscia-wyjscia"},
        {ERROR_CRC, "blad wejscia-wyjscia"},
        {ERROR_SECTOR_NOT_FOUND, "blad wejscia-wyjscia"},
        {ERROR_DEVICE_NOT_CONNECTED, "brak takiego urzadzenia"},
        {ERROR_NETNAME_DELETED, "polaczenie zerwane przez druga strone"},
        {ERROR_UNEXP_NET_ERR, "polaczenie zerwane przez druga strone"},
        {ERROR_SEM_TIMEOUT, "przekroczony czas oczekiwania"},
        {ERROR_INVALID_PARAMETER, "nieprawidlowy argument"},
        {ERROR_DIRECTORY, "to jest katalog"},
        {ERROR_NOT_READY, "urzadzenie nie jest gotowe"},
        {ERROR_SHARING_VIOLATION, "plik uzywany przez inny proces"},
        {ERROR_LOCK_VIOLATION, "fragment pliku zablokowany przez inny proces"},
        {ERROR_OPERATION_ABORTED, "operacja przerwana"},
        {ERROR_INVALID_FUNCTION, "operacja nieobslugiwana przez to urzadzenie"},
        {ERROR_OUT_OF_PAPER, "blad systemu numer 28"}, // ENOSPC's number
        {12345, "blad systemu numer 12345"},
    };
    for (const Code& c : codes) {
        EXPECT_EQ(std::string(platforma::wewnetrzne::opis_kodu_windows(c.kod)), c.phrase) << "code " << c.kod;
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
