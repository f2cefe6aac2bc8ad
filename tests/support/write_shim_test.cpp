// The test shim's own settings, each shown to act: preloaded into a small
// program that makes each call the shim catches once (shim_target.cpp), a
// setting must change what those calls return, or what the shim logs, as
// write_shim.cpp says. A setting that no longer acts would turn the tests
// that rely on it into tests that pass with nothing disturbed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

#ifdef __APPLE__
constexpr const char* preload_variable = "DYLD_INSERT_LIBRARIES";
#else
constexpr const char* preload_variable = "LD_PRELOAD";
#endif

// A file of its own in the temporary folder, removed with it.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& text = "")
    {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/sito-shim.XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot make a temporary file");
        }
        ::close(fd);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { ::unlink(path_.c_str()); }

    const std::string& path() const { return path_; }
    std::string text() const
    {
        std::ifstream in(path_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string path_;
};

// What shim_target told on standard error, run with the shim preloaded and
// `settings` added to this environment; standard input holds "hello",
// standard output is /dev/null.
std::string run_target(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> strings;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        strings.emplace_back(*variable);
    }
    strings.push_back(std::string(preload_variable) + "=" + WRITE_SHIM);
    // A sanitized build's runtime wants to be loaded first; the shim is.
    strings.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0");
    for (const auto& [name, value] : settings) {
        strings.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& s : strings) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    const TemporaryFile input("hello");
    const TemporaryFile told;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.path().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, told.path().c_str(), O_WRONLY | O_TRUNC, 0);
    char program[] = SHIM_TARGET;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, SHIM_TARGET, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return "not started";
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return told.text();
}

bool shim_left_out()
{
    const char* without = std::getenv("SITO_TESTS_WITHOUT_SHIM");
    return without != nullptr && *without != '\0';
}

struct Setting {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string told; // what the target tells, with the setting in force
};

void PrintTo(const Setting& s, std::ostream* os)
{
    *os << s.name;
}

const std::string ten = "write 10 0\n";
const std::string read_hello = "read 5\n";
const std::string closed = "close 0 0\n";

class ShimSetting : public testing::TestWithParam<Setting> {};

TEST_P(ShimSetting, ChangesWhatTheCallsReturn)
{
    if (shim_left_out()) {
        GTEST_SKIP() << "the shim is left out (SITO_TESTS_WITHOUT_SHIM)";
    }
    EXPECT_EQ(run_target(GetParam().settings), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ShimSetting,
    testing::Values(
        // Preloaded with nothing set, it passes every call through.
        Setting{"none", {}, read_hello + ten + ten + ten + ten + closed},
        Setting{"write_cap",
                {{"SITO_WRITE_CAP", "3"}},
                read_hello + "write 3 0\nwrite 3 0\nwrite 3 0\nwrite 3 0\n" + closed},
        Setting{"write_eintr",
                {{"SITO_WRITE_EINTR", "1"}},
                read_hello + "write -1 " + std::to_string(EINTR) + "\n" + ten + "write -1 " + std::to_string(EINTR) +
                    "\n" + ten + closed},
        Setting{"write_zero", {{"SITO_WRITE_ZERO", "2"}}, read_hello + ten + "write 0 0\n" + ten + ten + closed},
        Setting{"write_errno",
                {{"SITO_WRITE_ERRNO", std::to_string(ENOSPC)}},
                read_hello + ten + "write -1 " + std::to_string(ENOSPC) + "\nwrite -1 " + std::to_string(ENOSPC) +
                    "\nwrite -1 " + std::to_string(ENOSPC) + "\n" + closed},
        Setting{"close_errno",
                {{"SITO_CLOSE_ERRNO", std::to_string(EIO)}},
                read_hello + ten + ten + ten + ten + "close -1 " + std::to_string(EIO) + "\n"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The logs: each write to standard output by the size asked for, each read
// of standard input by the sizes asked for and given.
TEST(ShimLogs, TellEachCall)
{
    if (shim_left_out()) {
        GTEST_SKIP() << "the shim is left out (SITO_TESTS_WITHOUT_SHIM)";
    }
    const TemporaryFile writes;
    const TemporaryFile reads;
    run_target({{"SITO_WRITE_LOG", writes.path()}, {"SITO_READ_LOG", reads.path()}, {"SITO_WRITE_CAP", "4"}});
    EXPECT_EQ(writes.text(), "10\n10\n10\n10\n");
    EXPECT_EQ(reads.text(), "5 5\n");
}

} // namespace
