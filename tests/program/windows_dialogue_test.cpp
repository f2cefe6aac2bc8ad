// The program built for Windows, run through the command interpreter with
// its standard streams in files: the same exchanges as everywhere, with
// every line end of its output CR LF. Then started with standard streams
// that fail (pipes with no reader, missing or one-way handles), to see that
// it gives Windows' reason, not the C library's guess; and twice on one
// handle of a file, which leaves the rest of it to the next reader.

#include "dialogue_cases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <process.h>
#include <windows.h>

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RunResult {
    std::string out;
    std::string err;
    int status;
};

// Files named after the exchange and this process, so that exchanges, and
// runs of the suite, may run side by side.
RunResult run_sito(const std::string& name, const std::string& input)
{
    const std::string files = ::testing::TempDir() + "sito-" + std::to_string(::_getpid()) + "-" + name;
    const std::string in = files + "-in.txt";
    const std::string out = files + "-out.txt";
    const std::string err = files + "-err.txt";
    std::ofstream(in, std::ios::binary) << input;
    // The command interpreter drops the first and the last quote of a
    // command line that starts with one: hence the outer pair.
    const std::string command = "\"\"" SITO_PATH "\" < \"" + in + "\" > \"" + out + "\" 2> \"" + err + "\"\"";
    const int status = std::system(command.c_str());
    RunResult r{read_file(out), read_file(err), status};
    for (const std::string& file : {in, out, err}) {
        std::remove(file.c_str());
    }
    return r;
}

class WindowsDialogue : public ::testing::TestWithParam<Exchange> {};

TEST_P(WindowsDialogue, AnswersExactlyWithCrLf)
{
    const Exchange& e = GetParam();
    const RunResult r = run_sito(e.name, e.input);
    EXPECT_EQ(r.out, with_crlf(std::string(prompt_line) + e.after_prompt));
    EXPECT_EQ(r.err, with_crlf(e.err));
    EXPECT_EQ(r.status, e.status);
}

INSTANTIATE_TEST_SUITE_P(Inputs, WindowsDialogue, ::testing::ValuesIn(dialogue_exchanges()),
                         [](const auto& instance) { return std::string(instance.param.name); });

// What the program is started with as standard input.
enum class In {
    file,       // a file holding the input
    pipe,       // a pipe holding the input, its writer gone
    none,       // no handle at all
    write_only, // a file opened for writing only
    directory,  // a directory, opened as a directory can be
    given,      // the handle given to start_with, left open for the next reader
};

// What the program is started with as standard output.
enum class Out {
    file,         // a file, which the case's expected output is checked against
    reader_gone,  // a pipe whose reader is closed before the program starts
    reader_quits, // a pipe whose reader takes the first line, then closes it
    none,         // no handle at all
    read_only,    // a file opened for reading only
};

struct Handles {
    const char* name;
    In in;
    std::string input;
    Out out;
    std::string out_expected; // LF line ends; checked where `out` is a file
    std::string err;          // LF line ends
    DWORD status;
};

void PrintTo(const Handles& h, std::ostream* os)
{
    *os << h.name;
}

struct Started {
    std::string out;
    std::string err;
    DWORD status;
};

// The files of a start, named after the case and this process, so that
// cases, and runs of the suite, may run side by side.
struct Files {
    explicit Files(const std::string& name)
        : stem(::testing::TempDir() + "sito-" + std::to_string(::_getpid()) + "-" + name)
    {
    }
    ~Files()
    {
        for (const std::string& file : {in, out, err}) {
            std::remove(file.c_str());
        }
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    std::string stem;
    std::string in = stem + "-in.txt";
    std::string out = stem + "-out.txt";
    std::string err = stem + "-err.txt";
};

// What a handle the program inherits is made with.
SECURITY_ATTRIBUTES* inheritable()
{
    static SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return &inherited;
}

HANDLE open_inherited(const std::string& path, DWORD access, DWORD disposition)
{
    const HANDLE h = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   inheritable(), disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    return h;
}

// A pipe whose end `ours` (the reader or the writer) stays with this
// process alone.
void pipe_keeping(HANDLE& reader, HANDLE& writer, HANDLE& ours)
{
    EXPECT_NE(::CreatePipe(&reader, &writer, inheritable(), 0), 0);
    EXPECT_NE(::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0), 0);
}

// The standard input `c` asks for (`given` for In::given).
HANDLE input_for(const Handles& c, const Files& files, HANDLE given)
{
    HANDLE in = nullptr;
    switch (c.in) {
    case In::file:
        return open_inherited(files.in, GENERIC_READ, OPEN_EXISTING);
    case In::pipe: {
        HANDLE writer = nullptr;
        pipe_keeping(in, writer, writer);
        DWORD written = 0;
        EXPECT_NE(::WriteFile(writer, c.input.data(), static_cast<DWORD>(c.input.size()), &written, nullptr), 0);
        ::CloseHandle(writer);
        return in;
    }
    case In::none:
        return nullptr;
    case In::write_only:
        return open_inherited(files.in, GENERIC_WRITE, OPEN_EXISTING);
    case In::directory:
        in = ::CreateFileA(::testing::TempDir().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           inheritable(), OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        EXPECT_NE(in, INVALID_HANDLE_VALUE) << ::testing::TempDir();
        return in;
    case In::given:
        return given;
    }
    return nullptr;
}

// The standard output `c` asks for, and the reader of a pipe, which this
// process keeps.
struct OutputEnds {
    HANDLE out = nullptr;
    HANDLE reader = nullptr;
};

OutputEnds output_for(const Handles& c, const Files& files)
{
    OutputEnds ends;
    switch (c.out) {
    case Out::file:
        ends.out = open_inherited(files.out, GENERIC_WRITE, CREATE_ALWAYS);
        break;
    case Out::reader_gone:
    case Out::reader_quits:
        pipe_keeping(ends.reader, ends.out, ends.reader);
        if (c.out == Out::reader_gone) {
            ::CloseHandle(ends.reader);
            ends.reader = nullptr;
        }
        break;
    case Out::none:
        break;
    case Out::read_only:
        ends.out = open_inherited(files.out, GENERIC_READ, OPEN_EXISTING);
        break;
    }
    return ends;
}

// The first line from `reader`; then the reader goes, while the listing is
// written.
std::string first_line_then_gone(HANDLE reader)
{
    std::string line;
    char byte = 0;
    DWORD got = 0;
    while (line.find('\n') == std::string::npos && ::ReadFile(reader, &byte, 1, &got, nullptr) != 0 && got == 1) {
        line += byte;
    }
    ::CloseHandle(reader);
    return line;
}

// The program started with these standard handles, or no process.
PROCESS_INFORMATION start_program(HANDLE in, HANDLE out, HANDLE err)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::string command = "\"" SITO_PATH "\"";
    const BOOL started =
        ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    EXPECT_NE(started, 0) << ::GetLastError();
    return process;
}

// Starts the program with the standard handles `c` asks for (standard
// input `given` for In::given), standard error in a file, and waits for it.
Started start_with(const Handles& c, HANDLE given = nullptr)
{
    const Files files(c.name);
    std::ofstream(files.in, std::ios::binary) << c.input;
    std::ofstream(files.out, std::ios::binary) << "";
    const HANDLE in = input_for(c, files, given);
    const OutputEnds out = output_for(c, files);
    const HANDLE err = open_inherited(files.err, GENERIC_WRITE, CREATE_ALWAYS);
    const PROCESS_INFORMATION process = start_program(in, out.out, err);
    for (const HANDLE h : {in, out.out, err}) {
        if (h != nullptr && h != INVALID_HANDLE_VALUE && h != given) {
            ::CloseHandle(h);
        }
    }
    Started r{"", "", 0};
    if (out.reader != nullptr) {
        r.out = first_line_then_gone(out.reader);
    }
    if (process.hProcess != nullptr) {
        EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        EXPECT_NE(::GetExitCodeProcess(process.hProcess, &r.status), 0);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    }
    if (c.out == Out::file) {
        r.out = read_file(files.out);
    }
    r.err = read_file(files.err);
    return r;
}

class WindowsStreams : public ::testing::TestWithParam<Handles> {};

// Each failure with its own reason, on a line ended by CR LF and nothing
// else; the end of a pipe whose writer has gone is the end of the input.
TEST_P(WindowsStreams, GiveTheSystemsReason)
{
    const Handles& c = GetParam();
    const Started r = start_with(c);
    if (c.out == Out::file) {
        EXPECT_EQ(r.out, with_crlf(c.out_expected));
    }
    if (c.out == Out::reader_quits) {
        EXPECT_EQ(r.out, with_crlf(prompt_line));
    }
    EXPECT_EQ(r.err, with_crlf(c.err));
    EXPECT_EQ(r.status, c.status);
}

const std::string prompt(prompt_line);
const std::string broken_pipe = "sito: blad zapisu: przerwany potok\n";

INSTANTIATE_TEST_SUITE_P(
    Handles, WindowsStreams,
    ::testing::Values(
        Handles{"reader_gone", In::file, "30\n", Out::reader_gone, "", broken_pipe, 1},
        Handles{"reader_quits_after_the_question", In::file, "10000000\n", Out::reader_quits, "", broken_pipe, 1},
        Handles{"no_input", In::none, "", Out::file, prompt, "sito: blad odczytu: nieprawidlowy deskryptor pliku\n", 1},
        Handles{"input_write_only", In::write_only, "30\n", Out::file, prompt, "sito: blad odczytu: brak dostepu\n", 1},
        Handles{"input_a_directory", In::directory, "", Out::file, prompt, "sito: blad odczytu: to jest katalog\n", 1},
        Handles{"no_output", In::file, "30\n", Out::none, "", "sito: blad zapisu: nieprawidlowy deskryptor pliku\n", 1},
        Handles{"output_read_only", In::file, "30\n", Out::read_only, "", "sito: blad zapisu: brak dostepu\n", 1},
        Handles{"pipe_ended_after_the_number", In::pipe, "7", Out::file, prompt + listing({2, 3, 5, 7}), "", 0},
        Handles{"pipe_empty", In::pipe, "", Out::file, prompt, "", 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

// What follows the number stays in a file for the next reader, as in
// `(sito & sito & more) < file`: the program, started twice on one handle
// of the file, lists up to each number in turn, and this process then reads
// the rest from that handle. From the file's start, from far into it, and
// with a CR that ends a block of the reader, its LF in the next.
struct NextReader {
    const char* name;
    std::string input;
    std::string rest;
};

void PrintTo(const NextReader& r, std::ostream* os)
{
    *os << r.name;
}

class WindowsNextReader : public ::testing::TestWithParam<NextReader> {};

TEST_P(WindowsNextReader, GetsTheRestOfTheFile)
{
    const NextReader& c = GetParam();
    const std::string path =
        ::testing::TempDir() + "sito-" + std::to_string(::_getpid()) + "-" + c.name + "-shared.txt";
    std::ofstream(path, std::ios::binary) << c.input;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    for (const auto& [bound, primes] : {std::pair<int, std::vector<int>>{10, {2, 3, 5, 7}},
                                        std::pair<int, std::vector<int>>{20, {2, 3, 5, 7, 11, 13, 17, 19}}}) {
        const Started r = start_with(Handles{c.name, In::given, "", Out::file, "", "", 0}, file);
        EXPECT_EQ(r.out, with_crlf(prompt + listing(primes))) << "up to " << bound;
        EXPECT_EQ(r.err, "") << "up to " << bound;
        EXPECT_EQ(r.status, 0U) << "up to " << bound;
    }
    std::string rest;
    std::array<char, 4096> piece{};
    for (DWORD got = 0;
         ::ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) != 0 && got > 0;) {
        rest.append(piece.data(), got);
    }
    ::CloseHandle(file);
    std::remove(path.c_str());
    EXPECT_EQ(rest, c.rest);
}

// The reader takes a file in blocks of 64 KiB.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowsNextReader,
    ::testing::Values(NextReader{"lf", "10\n20\nREST\n", "REST\n"},
                      NextReader{"crlf", "10\r\n20\r\nREST\r\n", "REST\r\n"},
                      NextReader{"far_into_the_file", std::string(300000, ' ') + "10\r\n20\r\nREST\r\n", "REST\r\n"},
                      NextReader{"cr_ending_a_block", std::string(65536 - 3, ' ') + "10\r\n20\r\nREST\r\n",
                                 "REST\r\n"}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
