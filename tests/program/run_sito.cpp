#include "run_sito.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How the loader is told to load the test shim into the program.
#ifdef __APPLE__
constexpr const char* preload_variable = "DYLD_INSERT_LIBRARIES";
#else
constexpr const char* preload_variable = "LD_PRELOAD";
#endif

// An unlinked temporary file, open for reading and writing.
int temporary_file()
{
    std::string name = ::testing::TempDir() + "sito-test-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::unlink(name.c_str());
    return fd;
}

std::string read_all(int fd)
{
    std::string text;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

// What the child failed to set up, sent to the test through a pipe that
// closes unread when the program starts.
enum class Step : int {
    open_dev_full,
    no_address_space_limit,
    address_space_limit,
    file_size_limit,
    stack_limit,
    exec
};

struct SetupReport {
    Step step;
    int error;
};

const char* step_name(Step step)
{
    switch (step) {
    case Step::open_dev_full:
        return "cannot open /dev/full";
    case Step::no_address_space_limit:
        return "this system has no limit on the address space (RLIMIT_AS)";
    case Step::address_space_limit:
        return "the system refuses a limit on the address space";
    case Step::file_size_limit:
        return "the system refuses a limit on the file size";
    case Step::stack_limit:
        return "the system refuses a limit on the stack";
    case Step::exec:
        return "cannot start the program";
    }
    return "?";
}

// Tells the test what failed, then ends the child. Only calls a child of a
// fork may make.
[[noreturn]] void give_up(int report_fd, Step step, int exit_status)
{
    const SetupReport report{step, errno};
    (void)!::write(report_fd, &report, sizeof report);
    ::_exit(exit_status);
}

void set_close_on_exec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

[[noreturn]] void child(const RunSetup& setup, int in_fd, int out_fd, int err_fd, int report_fd)
{
    if (setup.stdin_terminal) {
        ::dup2(in_fd, 0);
    } else if (setup.close_stdin) {
        ::close(0);
    } else if (!setup.stdin_path.empty()) {
        const int in = ::open(setup.stdin_path.c_str(), O_RDONLY);
        ::dup2(in, 0);
    } else {
        ::dup2(in_fd, 0);
    }
    switch (setup.out) {
    case RunSetup::Out::Pipe:
    case RunSetup::Out::File:
    case RunSetup::Out::Terminal:
        ::dup2(out_fd, 1);
        break;
    case RunSetup::Out::DevFull: {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, 1) < 0) {
            give_up(report_fd, Step::open_dev_full, 126);
        }
        break;
    }
    case RunSetup::Out::Closed:
        ::close(1);
        break;
    }
    ::dup2(err_fd, 2);
    // The report pipe alone stays open beside 0, 1 and 2, as descriptor 3,
    // and closes as the program starts.
    if (report_fd != 3) {
        ::dup2(report_fd, 3);
        report_fd = 3;
    }
    set_close_on_exec(report_fd);
#ifdef SITO_HAVE_CLOSEFROM
    ::closefrom(4);
#else
    for (long fd = 4, end = ::sysconf(_SC_OPEN_MAX); fd < end && fd <= INT_MAX; ++fd) {
        ::close(static_cast<int>(fd));
    }
#endif

    // Only the limits asked for are set: lifting one that the test runs
    // under (`ulimit -v`) would be refused.
    if (setup.address_space_limit != RLIM_INFINITY) {
#ifdef RLIMIT_AS
        const rlimit as{setup.address_space_limit, setup.address_space_limit};
        if (::setrlimit(RLIMIT_AS, &as) != 0) {
            give_up(report_fd, Step::address_space_limit, 126);
        }
#else
        errno = 0;
        give_up(report_fd, Step::no_address_space_limit, 126);
#endif
    }
    const rlimit fsize{setup.file_size_limit, setup.file_size_limit};
    if (setup.file_size_limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &fsize) != 0) {
        give_up(report_fd, Step::file_size_limit, 126);
    }
    const rlimit stack{setup.stack_limit, setup.stack_limit};
    if (setup.stack_limit != 0 && ::setrlimit(RLIMIT_STACK, &stack) != 0) {
        give_up(report_fd, Step::stack_limit, 126);
    }
    for (const auto& [name, value] : setup.environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    if (setup.run_twice) {
        ::execl("/bin/sh", "sh", "-c", "\"$0\" && \"$0\"", SITO_PATH, static_cast<char*>(nullptr));
    } else {
        if (setup.stack_limit != 0) {
            char* const no_environment[] = {nullptr};
            ::execle(SITO_PATH, "sito", static_cast<char*>(nullptr), no_environment);
        }
        ::execl(SITO_PATH, "sito", static_cast<char*>(nullptr));
    }
    give_up(report_fd, Step::exec, 127);
}

// The child's report, read once it has ended: empty when it started the
// program.
std::string setup_failure(int report_fd)
{
    SetupReport report{};
    ssize_t got = 0;
    while ((got = ::read(report_fd, &report, sizeof report)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof report)) {
        return got == 0 ? "" : "the child's report is cut short";
    }
    std::string text = step_name(report.step);
    if (report.error != 0) {
        text += std::string(" (") + std::strerror(report.error) + ")";
    }
    return text;
}

// A new pseudo-terminal: its master side, where the test types and reads,
// and its slave side, the program's terminal, which neither echoes nor
// turns line ends into CR LF.
std::pair<int, int> open_terminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    const char* name = ::ptsname(master);
    const int slave = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY);
    termios settings{};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) {
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    }
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    if (::tcsetattr(slave, TCSANOW, &settings) != 0) {
        throw std::runtime_error("cannot set the pseudo-terminal");
    }
    set_close_on_exec(master);
    return {master, slave};
}

template <typename Entry> std::vector<Entry> read_log(const std::string& path)
{
    std::ifstream log(path);
    std::vector<Entry> entries;
    if constexpr (std::is_same_v<Entry, ReadCall>) {
        for (ReadCall call; log >> call.asked >> call.got;) {
            entries.push_back(call);
        }
    } else {
        for (Entry size = 0; log >> size;) {
            entries.push_back(size);
        }
    }
    std::remove(path.c_str());
    return entries;
}

} // namespace

RunResult run_sito(const RunSetup& asked)
{
    RunSetup setup = asked;
    std::string write_log;
    std::string read_log_path;
    if (setup.shim) {
        if (setup.stack_limit != 0) {
            throw std::invalid_argument("the shim is set in the environment, which stack_limit leaves empty");
        }
        write_log = unique_temporary_path("sito-writes");
        read_log_path = unique_temporary_path("sito-reads");
        if (shim_left_out().empty()) {
            setup.environment.emplace_back(preload_variable, WRITE_SHIM);
        }
        setup.environment.emplace_back("SITO_WRITE_LOG", write_log);
        setup.environment.emplace_back("SITO_READ_LOG", read_log_path);
        // The sanitizers' run-time library wants to be loaded first.
        setup.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    }
    int terminal = -1; // the pseudo-terminal's master side
    int terminal_slave = -1;
    if (setup.stdin_terminal || setup.out == RunSetup::Out::Terminal) {
        std::tie(terminal, terminal_slave) = open_terminal();
    }
    int in_fd = -1;
    int late_input_fd = -1; // the input pipe's end to write after the delay
    if (setup.input_kept_open &&
        (!setup.stdin_pipe || setup.input_delay.count() == 0 || setup.out != RunSetup::Out::Pipe)) {
        throw std::invalid_argument("input_kept_open needs stdin_pipe, input_delay and Out::Pipe");
    }
    if (setup.stdin_pipe) {
        // Written whole before the child starts or after the delay, but in
        // one write, which must fit in the pipe.
        std::array<int, 2> in_pipe{-1, -1};
        if (setup.input.size() > 65536 || ::pipe(in_pipe.data()) != 0) {
            throw std::runtime_error("cannot prepare standard input");
        }
        in_fd = in_pipe[0];
        set_close_on_exec(in_pipe[1]);
        // O_NONBLOCK belongs to the open pipe, so the child's descriptor 0
        // has it too.
        if (setup.stdin_nonblocking && ::fcntl(in_fd, F_SETFL, ::fcntl(in_fd, F_GETFL) | O_NONBLOCK) != 0) {
            throw std::runtime_error("cannot make standard input non-blocking");
        }
        if (setup.input_delay.count() > 0) {
            late_input_fd = in_pipe[1];
        } else {
            if (::write(in_pipe[1], setup.input.data(), setup.input.size()) !=
                static_cast<ssize_t>(setup.input.size())) {
                throw std::runtime_error("cannot prepare standard input");
            }
            ::close(in_pipe[1]);
        }
    } else if (setup.stdin_terminal) {
        in_fd = terminal_slave;
    } else {
        in_fd = temporary_file();
        const auto offset = static_cast<off_t>(setup.stdin_offset);
        if (::write(in_fd, setup.input.data(), setup.input.size()) != static_cast<ssize_t>(setup.input.size()) ||
            ::lseek(in_fd, offset, SEEK_SET) != offset) {
            throw std::runtime_error("cannot prepare standard input");
        }
    }
    const int err_fd = temporary_file();

    std::array<int, 2> pipe_fds{-1, -1};
    int out_fd = -1;
    if (setup.out == RunSetup::Out::Pipe) {
        if (::pipe(pipe_fds.data()) != 0) {
            throw std::runtime_error("pipe failed");
        }
        out_fd = pipe_fds[1];
#ifdef F_SETPIPE_SZ
        if (setup.pipe_size != 0 && ::fcntl(out_fd, F_SETPIPE_SZ, setup.pipe_size) < 0) {
            throw std::runtime_error("cannot size the pipe");
        }
#else
        if (setup.pipe_size != 0) {
            throw std::runtime_error("pipes cannot be sized here");
        }
#endif
    } else if (setup.out == RunSetup::Out::File) {
        out_fd = temporary_file();
    } else if (setup.out == RunSetup::Out::Terminal) {
        out_fd = terminal_slave;
    }

    std::array<int, 2> report_pipe{-1, -1};
    if (::pipe(report_pipe.data()) != 0) {
        throw std::runtime_error("pipe failed");
    }
    set_close_on_exec(report_pipe[0]);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::close(report_pipe[0]);
        child(setup, in_fd, out_fd, err_fd, report_pipe[1]);
    }
    ::close(report_pipe[1]);
    if (terminal_slave >= 0) {
        // The program's alone now: the master reads the end once it is done.
        ::close(terminal_slave);
        if (in_fd == terminal_slave) {
            in_fd = -1;
        }
        const auto typed = static_cast<ssize_t>(setup.input.size());
        if (setup.stdin_terminal && ::write(terminal, setup.input.data(), setup.input.size()) != typed) {
            throw std::runtime_error("cannot type on the terminal");
        }
    }

    if (late_input_fd >= 0) {
        // The question fits in the output pipe, so the program waits for
        // the input, not for this reader.
        std::this_thread::sleep_for(setup.input_delay);
        const bool written =
            ::write(late_input_fd, setup.input.data(), setup.input.size()) == static_cast<ssize_t>(setup.input.size());
        if (!setup.input_kept_open) {
            ::close(late_input_fd);
            late_input_fd = -1;
        }
        if (!written) {
            throw std::runtime_error("cannot write standard input");
        }
    }

    RunResult result;
    const auto deliver = [&](std::string_view piece) {
        if (setup.on_output) {
            setup.on_output(piece);
        } else {
            result.out.append(piece);
        }
    };
    if (setup.out == RunSetup::Out::Pipe || setup.out == RunSetup::Out::Terminal) {
        const int output = setup.out == RunSetup::Out::Pipe ? pipe_fds[0] : terminal;
        if (setup.out == RunSetup::Out::Pipe) {
            ::close(pipe_fds[1]);
        }
        std::array<char, 1 << 16> buffer{};
        for (std::size_t total = 0; total < setup.read_limit;) {
            if (late_input_fd >= 0) {
                // The input stays open while the program goes on writing;
                // a program that waits for its end instead is let go after
                // 10 s, and the result says so.
                pollfd ready_output{output, POLLIN, 0};
                const int ready = ::poll(&ready_output, 1, 10000);
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                if (ready == 0) {
                    ::close(late_input_fd);
                    late_input_fd = -1;
                    result.input_closed_first = true;
                    continue;
                }
            }
            const ssize_t got = ::read(output, buffer.data(), std::min(buffer.size(), setup.read_limit - total));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break; // a terminal gives EIO once the program has closed it
            }
            deliver(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            total += static_cast<std::size_t>(got);
        }
        if (setup.out == RunSetup::Out::Pipe) {
#ifdef F_GETPIPE_SZ
            result.pipe_size = ::fcntl(pipe_fds[0], F_GETPIPE_SZ);
#endif
            ::close(pipe_fds[0]);
        }
    }
    if (late_input_fd >= 0) {
        ::close(late_input_fd);
    }

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (terminal >= 0) {
        ::close(terminal);
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }

    if (setup.out == RunSetup::Out::File) {
        ::lseek(out_fd, 0, SEEK_SET);
        deliver(read_all(out_fd));
        ::close(out_fd);
    }
    result.setup_failure = setup_failure(report_pipe[0]);
    ::close(report_pipe[0]);
    ::lseek(err_fd, 0, SEEK_SET);
    result.err = read_all(err_fd);
    ::close(err_fd);
    if (!setup.stdin_pipe && !setup.stdin_terminal && !setup.close_stdin && setup.stdin_path.empty()) {
        // The program's standard input shares its offset with in_fd.
        result.stdin_offset_after = ::lseek(in_fd, 0, SEEK_CUR);
    }
    if (in_fd >= 0) {
        ::close(in_fd);
    }
    if (setup.shim) {
        result.writes = read_log<std::size_t>(write_log);
        result.reads = read_log<ReadCall>(read_log_path);
        // Every run writes the question first, through the shim if it is
        // there; a run set up wrongly never reached the program.
        if (result.writes.empty() && result.setup_failure.empty()) {
            std::string why = shim_left_out();
            if (why.empty()) {
                why = std::string("this system's loader did not load it by ") + preload_variable;
            }
            result.shim_missing = "the test shim did not act in the program (it logged no write): " + why;
        }
    }
    return result;
}

std::string shim_left_out()
{
    const char* without = std::getenv("SITO_TESTS_WITHOUT_SHIM");
    return without != nullptr && *without != '\0' ? "SITO_TESTS_WITHOUT_SHIM is set" : "";
}

std::string unique_temporary_path(const std::string& stem)
{
    std::string name = ::testing::TempDir() + stem + "-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::close(fd);
    return name;
}

void expect_question_then_blocks_of_whole_lines(const std::vector<std::size_t>& sizes, const std::string& listing,
                                                std::size_t block)
{
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), prompt_line.size());
    // A block is written once its whole lines reach it: at least the block,
    // at most one line more (12 bytes with its line end); the last write
    // may be shorter. The first write out of place is reported, no more.
    constexpr std::size_t longest_line = 12;
    std::size_t offset = 0;
    for (std::size_t k = 1; k < sizes.size(); ++k) {
        offset += sizes[k];
        ASSERT_LE(offset, listing.size());
        const bool last = k + 1 == sizes.size();
        if (listing[offset - 1] != '\n' || sizes[k] > block + longest_line || (!last && sizes[k] < block)) {
            ADD_FAILURE() << "write " << k << " of " << sizes.size() - 1 << " is " << sizes[k]
                          << " bytes, for blocks of " << block
                          << (listing[offset - 1] != '\n' ? ", inside a line" : "");
            return;
        }
    }
    EXPECT_EQ(offset, listing.size());
    EXPECT_LE(sizes.size() - 1, (listing.size() + block - 1) / block + 1);
}

std::string address_space_limit_unavailable()
{
#ifdef RLIMIT_AS
    // A child sets a limit of 64 MiB and maps 256 MiB: where the mapping
    // is refused, the limit holds.
    constexpr rlim_t limit = rlim_t{64} << 20;
    constexpr std::size_t beyond = std::size_t{256} << 20;
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const rlimit as{limit, limit};
        if (::setrlimit(RLIMIT_AS, &as) != 0) {
            ::_exit(2);
        }
        void* const memory = ::mmap(nullptr, beyond, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ::_exit(memory == MAP_FAILED ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) {
        return "the probe of the address space limit ended abnormally";
    }
    switch (WEXITSTATUS(status)) {
    case 0:
        return "";
    case 2:
        return step_name(Step::address_space_limit);
    default:
        return "the system accepts a limit on the address space but does not enforce it";
    }
#else
    return step_name(Step::no_address_space_limit);
#endif
}
