// The program built for Windows, run through the command interpreter with
// its standard streams in files: the same exchanges as everywhere, with
// every line end of its output CR LF.

#include "dialogue_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <process.h>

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
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
