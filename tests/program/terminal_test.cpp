// The program on a real terminal: a pseudo-terminal (pseudo_terminal.h)
// stands in for the console.

#include "pseudo_terminal.h"
#include "run_sito.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process with a new pseudo-terminal as its controlling terminal
// and its standard input, output and error; `master` is the other side,
// where the test types and reads the screen.
struct OnTerminal {
    Descriptor master;
    pid_t pid = -1;
};

OnTerminal start_on_terminal(const std::vector<std::string>& arguments)
{
    PseudoTerminal terminal = open_pseudo_terminal(Screen::console);
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        if (!take_as_controlling_terminal(terminal.slave_name.c_str())) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The slave side closes here: once the child has closed it too, the
    // master reads the end.
    return {std::move(terminal.master), pid};
}

// Reads what the terminal shows until `done` holds for it, the child
// closes the terminal, or a few seconds pass with nothing new.
template <typename Done> std::string read_screen(int master, std::string screen, Done done)
{
    std::array<char, 1 << 16> buffer{};
    while (!done(screen)) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) {
            break;
        }
        const ssize_t got = ::read(master, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // EIO: the child has closed its side
        }
        screen.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return screen;
}

std::string read_to_the_end(int master, std::string screen)
{
    return read_screen(master, std::move(screen), [](const std::string&) { return false; });
}

bool ends_with(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The terminal turns each line end the program writes into CR LF.
std::string on_screen(std::string_view text)
{
    return with_crlf(text);
}

void type(int master, std::string_view text)
{
    ASSERT_EQ(::write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

int wait_for_exit(OnTerminal& t)
{
    int status = 0;
    while (::waitpid(t.pid, &status, 0) < 0 && errno == EINTR) {
    }
    t.master.reset();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string question = on_screen(prompt_line);

// Reads the screen until it holds as much as the question, and checks that
// it is the question and nothing else: what the tests type comes after it.
// Returns the screen.
std::string expect_question_alone(int master)
{
    std::string screen = read_screen(master, "", [&](const std::string& s) { return s.size() >= question.size(); });
    EXPECT_EQ(screen, question) << "the screen does not show the question first, alone";
    return screen;
}

// Nothing is typed until the whole question is on the screen.
TEST(Terminal, QuestionComesFirstAndListingFollowsTheTypedBound)
{
    OnTerminal t = start_on_terminal({SITO_PATH});
    std::string screen = expect_question_alone(t.master.get());
    ASSERT_FALSE(HasFailure());

    type(t.master.get(), "30\n");
    screen = read_to_the_end(t.master.get(), screen);
    EXPECT_EQ(screen, question + "30\r\n" + on_screen(listing({2, 3, 5, 7, 11, 13, 17, 19, 23, 29})));
    EXPECT_EQ(wait_for_exit(t), 0);
}

// The typed line is the answer, all of it: the listing is as for the
// number at its start, and the next program reading the terminal gets only
// the line typed after, nothing of the answer's rest.
struct TypedLine {
    const char* name;
    std::string line;
    std::vector<int> primes;
};

void PrintTo(const TypedLine& l, std::ostream* os)
{
    *os << l.name;
}

class TerminalTypedLine : public ::testing::TestWithParam<TypedLine> {};

TEST_P(TerminalTypedLine, RestOfTheLineGoesWithTheAnswer)
{
    const TypedLine& l = GetParam();
    OnTerminal t = start_on_terminal(
        {"/bin/sh", "-c", R"("$0"; echo GOTOWE; IFS= read -r line; printf '<%s>\n' "$line")", SITO_PATH});
    std::string screen = expect_question_alone(t.master.get());
    ASSERT_FALSE(HasFailure());
    type(t.master.get(), l.line + "\n");
    screen = read_screen(t.master.get(), screen, [](const std::string& s) { return ends_with(s, "GOTOWE\r\n"); });
    // The program has ended: the next line is for the shell's reader.
    type(t.master.get(), "dalej\n");
    screen = read_to_the_end(t.master.get(), screen);

    const std::string after = l.primes.empty() ? "" : listing(l.primes);
    EXPECT_EQ(screen, question + l.line + "\r\n" + on_screen(after) + "GOTOWE\r\ndalej\r\n<dalej>\r\n");
    EXPECT_EQ(wait_for_exit(t), 0);
}

// The check of the question on a console, shown on stand-ins for the
// program (bad_program.cpp): one that writes the header before the question
// fails it, one that asks first passes it.
TEST(TerminalHarness, QuestionAloneIsChecked)
{
    for (const std::string fault : {"", "header_before_question"}) {
        SCOPED_TRACE(fault.empty() ? "sound" : fault);
        OnTerminal t = start_on_terminal({"/usr/bin/env", "BAD_PROGRAM_FAULT=" + fault, BAD_PROGRAM});
        if (fault.empty()) {
            expect_question_alone(t.master.get());
        } else {
            EXPECT_NONFATAL_FAILURE(expect_question_alone(t.master.get()), "the question first");
        }
        type(t.master.get(), "1\n");
        read_to_the_end(t.master.get(), "");
        EXPECT_EQ(wait_for_exit(t), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TerminalTypedLine,
                         ::testing::Values(TypedLine{"letters_after", "7abc", {2, 3, 5, 7}},
                                           TypedLine{"grouped_digits", "1 000 000", {}},
                                           TypedLine{"command_after", "5 echo X", {2, 3, 5}},
                                           TypedLine{"trailing_blanks", "30   ", {2, 3, 5, 7, 11, 13, 17, 19, 23, 29}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
