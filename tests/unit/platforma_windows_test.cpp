// Windows' own error codes, given the program's phrases: each looked up in
// the table of Windows' codes, never taken for an errno value, whose
// numbers mean other things (21, 28 and 32 are "is a directory", "no space
// left" and "broken pipe" there).

#include "platforma.h"
#include "platforma_wewnetrzne.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include <io.h>

#include <windows.h>

namespace {

struct Code {
    const char* name;
    unsigned long kod;
    const char* phrase;
};

void PrintTo(const Code& c, std::ostream* os)
{
    *os << c.name;
}

// Each code kept as a failing read or write keeps it, then given the phrase
// the message shows.
class WindowsCodes : public ::testing::TestWithParam<Code> {};

TEST_P(WindowsCodes, HaveTheirOwnPhrases)
{
    EXPECT_EQ(std::string(platforma::wewnetrzne::opis_kodu_windows(GetParam().kod)), GetParam().phrase);
}

// Every code the program knows, as README lists them; then codes it does
// not know, whose numbers mean other things among errno values.
INSTANTIATE_TEST_SUITE_P(
    Codes, WindowsCodes,
    ::testing::Values(
        Code{"ERROR_INVALID_HANDLE", ERROR_INVALID_HANDLE, "nieprawidlowy deskryptor pliku"},
        Code{"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED, "brak dostepu"},
        Code{"ERROR_NO_DATA", ERROR_NO_DATA, "przerwany potok"},
        Code{"ERROR_BROKEN_PIPE", ERROR_BROKEN_PIPE, "przerwany potok"},
        Code{"ERROR_PIPE_NOT_CONNECTED", ERROR_PIPE_NOT_CONNECTED, "przerwany potok"},
        Code{"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL, "brak miejsca na urzadzeniu"},
        Code{"ERROR_DISK_FULL", ERROR_DISK_FULL, "brak miejsca na urzadzeniu"},
        Code{"ERROR_FILE_TOO_LARGE", ERROR_FILE_TOO_LARGE, "plik zbyt duzy"},
        Code{"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT, "system plikow tylko do odczytu"},
        Code{"ERROR_NOT_ENOUGH_MEMORY", ERROR_NOT_ENOUGH_MEMORY, "za malo pamieci"},
        Code{"ERROR_OUTOFMEMORY", ERROR_OUTOFMEMORY, "za malo pamieci"},
        Code{"ERROR_NOT_ENOUGH_QUOTA", ERROR_NOT_ENOUGH_QUOTA, "za malo pamieci"},
        Code{"ERROR_WORKING_SET_QUOTA", ERROR_WORKING_SET_QUOTA, "za malo pamieci"},
        Code{"ERROR_NO_SYSTEM_RESOURCES", ERROR_NO_SYSTEM_RESOURCES, "brak miejsca w buforach systemu"},
        Code{"ERROR_READ_FAULT", ERROR_READ_FAULT, "blad wejscia-wyjscia"},
        Code{"ERROR_WRITE_FAULT", ERROR_WRITE_FAULT, "blad wejscia-wyjscia"},
        Code{"ERROR_IO_DEVICE", ERROR_IO_DEVICE, "blad wejscia-wyjscia"},
        Code{"ERROR_GEN_FAILURE", ERROR_GEN_FAILURE, "blad wejscia-wyjscia"},
        Code{"ERROR_CRC", ERROR_CRC, "blad wejscia-wyjscia"},
        Code{"ERROR_SECTOR_NOT_FOUND", ERROR_SECTOR_NOT_FOUND, "blad wejscia-wyjscia"},
        Code{"ERROR_DEVICE_NOT_CONNECTED", ERROR_DEVICE_NOT_CONNECTED, "brak takiego urzadzenia"},
        Code{"ERROR_NETNAME_DELETED", ERROR_NETNAME_DELETED, "polaczenie zerwane przez druga strone"},
        Code{"ERROR_UNEXP_NET_ERR", ERROR_UNEXP_NET_ERR, "polaczenie zerwane przez druga strone"},
        Code{"ERROR_SEM_TIMEOUT", ERROR_SEM_TIMEOUT, "przekroczony czas oczekiwania"},
        Code{"ERROR_INVALID_PARAMETER", ERROR_INVALID_PARAMETER, "nieprawidlowy argument"},
        Code{"ERROR_DIRECTORY", ERROR_DIRECTORY, "to jest katalog"},
        Code{"ERROR_NOT_READY", ERROR_NOT_READY, "urzadzenie nie jest gotowe"},
        Code{"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, "plik uzywany przez inny proces"},
        Code{"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, "fragment pliku zablokowany przez inny proces"},
        Code{"ERROR_OPERATION_ABORTED", ERROR_OPERATION_ABORTED, "operacja przerwana"},
        Code{"ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION, "operacja nieobslugiwana przez to urzadzenie"},
        Code{"ERROR_OUT_OF_PAPER", ERROR_OUT_OF_PAPER, "blad systemu numer 28"}, // ENOSPC's number
        Code{"unknown_12345", 12345, "blad systemu numer 12345"}),
    [](const auto& info) { return std::string(info.param.name); });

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
