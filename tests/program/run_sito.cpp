// The harness's run, in the steps a run takes: the standard streams set up
// (input, output, a pseudo-terminal where either is one), the child started
// with its limits and environment, the input typed or written late, the
// output read, and what the run left collected.

#include "run_sito.h"

#include "descriptor.h"
#include "pseudo_terminal.h"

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
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

// How the loader is told to load the test shim into the program.
#ifdef __APPLE__
constexpr const char* preload_variable = "DYLD_INSERT_LIBRARIES";
#else
constexpr const char* preload_variable = "LD_PRELOAD";
#endif

// An unlinked temporary file, open for reading and writing.
Descriptor temporary_file()
{
    std::string name = ::testing::TempDir() + "sito-test-XXXXXX";
    Descriptor file(::mkstemp(name.data()));
    if (!file) {
        throw std::runtime_error("mkstemp failed");
    }
    ::unlink(name.c_str());
    return file;
}

void write_whole(int fd, const std::string& text, const char* what)
{
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error(std::string("cannot ") + what);
    }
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

void set_close_on_exec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// ---------------------------------------------------------------------------
// Setting up: what the child is to make of its standard descriptors, and
// what this process keeps to type, read and look at afterwards.

// One of the child's standard descriptors: a descriptor of this process to
// take, a path to open, or neither, closed.
struct Stream {
    int fd = -1;
    std::string path{};
    int flags = 0;
};

struct Streams {
    Stream in;
    Stream out;
    Descriptor err = temporary_file();
    std::optional<PseudoTerminal> terminal{};
    // This process's ends.
    Descriptor in_file{};   // input::File, which shares its offset with the child's
    Descriptor in_pipe{};   // input::Pipe's reading end, the child's
    Descriptor in_writer{}; // input::Pipe's writer, while it has something to write or is kept open
    // What is typed on the terminal, or written to in_writer after the
    // delay, once the program has started.
    std::optional<std::string> late_input{};
    std::chrono::milliseconds delay{0};
    bool writer_kept_open = false;
    Descriptor out_pipe{};   // output::Pipe's writing end, the child's
    Descriptor out_reader{}; // output::Pipe's reading end
    Descriptor out_file{};   // output::File
    bool out_on_terminal = false;
    std::size_t read_limit = static_cast<std::size_t>(-1);
    rlim_t file_size_limit = RLIM_INFINITY;
};

PseudoTerminal& terminal_of(Streams& streams)
{
    if (!streams.terminal) {
        streams.terminal = open_pseudo_terminal(Screen::exact);
    }
    return *streams.terminal;
}

void set_up(Streams& s, const input::File& file)
{
    s.in_file = temporary_file();
    const auto offset = static_cast<off_t>(file.offset);
    write_whole(s.in_file.get(), file.text, "prepare standard input");
    if (::lseek(s.in_file.get(), offset, SEEK_SET) != offset) {
        throw std::runtime_error("cannot prepare standard input");
    }
    s.in.fd = s.in_file.get();
}

void set_up(Streams& s, const input::Pipe& pipe)
{
    // Written in one write, which must fit in the pipe.
    std::array<int, 2> ends{-1, -1};
    if (pipe.text.size() > 65536 || ::pipe(ends.data()) != 0) {
        throw std::runtime_error("cannot prepare standard input");
    }
    s.in_pipe.reset(ends[0]);
    s.in_writer.reset(ends[1]);
    set_close_on_exec(ends[1]);
    // O_NONBLOCK belongs to the open pipe, so the child's descriptor 0 has
    // it too.
    if (pipe.nonblocking && ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make standard input non-blocking");
    }
    s.in.fd = ends[0];
    s.delay = pipe.delay;
    s.writer_kept_open = pipe.writer_kept_open;
    if (pipe.delay.count() > 0) {
        s.late_input = pipe.text;
        return;
    }
    write_whole(ends[1], pipe.text, "prepare standard input");
    if (!pipe.writer_kept_open) {
        s.in_writer.reset();
    }
}

void set_up(Streams& s, const input::Terminal& terminal)
{
    s.in.fd = terminal_of(s).slave.get();
    s.late_input = terminal.typed;
}

void set_up(Streams& /*s*/, const input::Closed& /*closed*/) {}

void set_up(Streams& s, const input::Path& path)
{
    s.in.path = path.path;
    s.in.flags = O_RDONLY;
}

void set_up(Streams& s, const output::Pipe& pipe)
{
    std::array<int, 2> ends{-1, -1};
    if (::pipe(ends.data()) != 0) {
        throw std::runtime_error("pipe failed");
    }
    s.out_reader.reset(ends[0]);
    s.out_pipe.reset(ends[1]);
    set_close_on_exec(ends[0]);
#ifdef F_SETPIPE_SZ
    if (pipe.size != 0 && ::fcntl(ends[1], F_SETPIPE_SZ, pipe.size) < 0) {
        throw std::runtime_error("cannot size the pipe");
    }
#else
    if (pipe.size != 0) {
        throw std::runtime_error("pipes cannot be sized here");
    }
#endif
    s.out.fd = ends[1];
    s.read_limit = pipe.read_limit;
}

void set_up(Streams& s, const output::File& file)
{
    s.out_file = temporary_file();
    s.out.fd = s.out_file.get();
    s.file_size_limit = file.size_limit;
}

void set_up(Streams& s, const output::Terminal& /*terminal*/)
{
    s.out.fd = terminal_of(s).slave.get();
    s.out_on_terminal = true;
}

void set_up(Streams& /*s*/, const output::Closed& /*closed*/) {}

void set_up(Streams& s, const output::Path& path)
{
    s.out.path = path.path;
    s.out.flags = O_WRONLY;
}

// ---------------------------------------------------------------------------
// Starting: the child sets up its descriptors and limits and starts the
// program, or tells the test what failed through a pipe that closes unread
// when the program starts.

enum class Step : int {
    open_input,
    open_output,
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
    case Step::open_input:
        return "cannot open the path given as standard input";
    case Step::open_output:
        return "cannot open the path given as standard output";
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

// What the child starts, all of it made before the fork: a child of a fork
// may only make the calls that this process's other threads cannot have
// left half-done (no allocation).
struct Launch {
    std::string path{};
    std::vector<std::string> arguments{};
    std::vector<std::string> environment{};
    std::vector<char*> argv{};
    std::vector<char*> envp{};
    rlim_t address_space_limit = RLIM_INFINITY;
    rlim_t file_size_limit = RLIM_INFINITY;
    rlim_t stack_limit = RLIM_INFINITY;
    bool ignore_sigpipe = false;
};

// This process's environment with `set` replacing or adding variables.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& set)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        const bool replaced = std::any_of(
            set.begin(), set.end(), [&](const auto& named) { return text.substr(0, text.find('=')) == named.first; });
        if (!replaced) {
            variables.emplace_back(text);
        }
    }
    for (const auto& [name, value] : set) {
        variables.push_back(name + "=" + value);
    }
    return variables;
}

Launch launch_of(const RunSetup& setup, const Streams& streams,
                 const std::vector<std::pair<std::string, std::string>>& set)
{
    Launch launch;
    launch.path = setup.program.empty() ? SITO_PATH : setup.program;
    launch.arguments = {"sito"};
    if (setup.run_twice) {
        launch.arguments = {"sh", "-c", "\"$0\" && \"$0\"", launch.path};
        launch.path = "/bin/sh";
    }
    if (const auto* bare = std::get_if<environment::EmptyUnderStackLimit>(&setup.environment)) {
        launch.stack_limit = bare->stack_limit;
    } else {
        launch.environment = environment_with(set);
    }
    for (std::string& argument : launch.arguments) {
        launch.argv.push_back(argument.data());
    }
    launch.argv.push_back(nullptr);
    for (std::string& variable : launch.environment) {
        launch.envp.push_back(variable.data());
    }
    launch.envp.push_back(nullptr);
    launch.address_space_limit = setup.address_space_limit;
    launch.file_size_limit = streams.file_size_limit;
    launch.ignore_sigpipe = setup.ignore_sigpipe;
    return launch;
}

// Tells the test what failed, then ends the child.
[[noreturn]] void give_up(int report_fd, Step step, int exit_status)
{
    const SetupReport report{step, errno};
    (void)!::write(report_fd, &report, sizeof report);
    ::_exit(exit_status);
}

// Makes descriptor `target` the stream: false where its path cannot be opened.
bool take(int target, const Stream& stream)
{
    if (!stream.path.empty()) {
        const int opened = ::open(stream.path.c_str(), stream.flags);
        return opened >= 0 && ::dup2(opened, target) == target;
    }
    if (stream.fd < 0) {
        ::close(target);
        return true;
    }
    return ::dup2(stream.fd, target) == target;
}

// Only the limits asked for are set: lifting one that the test runs under
// (`ulimit -v`) would be refused.
void set_limits(const Launch& launch, int report_fd)
{
    if (launch.address_space_limit != RLIM_INFINITY) {
#ifdef RLIMIT_AS
        const rlimit as{launch.address_space_limit, launch.address_space_limit};
        if (::setrlimit(RLIMIT_AS, &as) != 0) {
            give_up(report_fd, Step::address_space_limit, 126);
        }
#else
        errno = 0;
        give_up(report_fd, Step::no_address_space_limit, 126);
#endif
    }
    const rlimit fsize{launch.file_size_limit, launch.file_size_limit};
    if (launch.file_size_limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &fsize) != 0) {
        give_up(report_fd, Step::file_size_limit, 126);
    }
    const rlimit stack{launch.stack_limit, launch.stack_limit};
    if (launch.stack_limit != RLIM_INFINITY && ::setrlimit(RLIMIT_STACK, &stack) != 0) {
        give_up(report_fd, Step::stack_limit, 126);
    }
}

[[noreturn]] void child(const Launch& launch, const Streams& streams, int report_fd)
{
    if (!take(0, streams.in)) {
        give_up(report_fd, Step::open_input, 126);
    }
    if (!take(1, streams.out)) {
        give_up(report_fd, Step::open_output, 126);
    }
    ::dup2(streams.err.get(), 2);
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
    set_limits(launch, report_fd);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, launch.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    ::execve(launch.path.c_str(), launch.argv.data(), launch.envp.data());
    give_up(report_fd, Step::exec, 127);
}

// Starts the child; this process keeps the report pipe's reading end.
pid_t start(const Launch& launch, const Streams& streams, Descriptor& report)
{
    std::array<int, 2> report_pipe{-1, -1};
    if (::pipe(report_pipe.data()) != 0) {
        throw std::runtime_error("pipe failed");
    }
    report.reset(report_pipe[0]);
    set_close_on_exec(report_pipe[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report_pipe[0]);
        child(launch, streams, report_pipe[1]);
    }
    ::close(report_pipe[1]);
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    return pid;
}

// ---------------------------------------------------------------------------
// Once the program has started: its ends of the streams closed here, the
// input typed or written, its output read.

void after_start(Streams& s)
{
    // The program's alone with its ends now: once it has closed them, a
    // terminal's master reads the end of the screen, and an output pipe's
    // reader the end of the output.
    s.in_pipe.reset();
    s.out_pipe.reset();
    if (s.terminal) {
        s.terminal->slave.reset();
    }
    if (!s.late_input) {
        return;
    }
    // On a terminal the input is typed now; into a pipe it is written after
    // the delay (the question fits in the output pipe, so the program waits
    // for the input, not for this reader).
    std::this_thread::sleep_for(s.delay);
    const int to = s.in_writer ? s.in_writer.get() : s.terminal->master.get();
    write_whole(to, *s.late_input, "write standard input");
    if (s.in_writer && !s.writer_kept_open) {
        s.in_writer.reset();
    }
}

// Waits up to 10 s for output while the input's writer is kept open; a
// program that waits for the input's end instead is let go by closing it,
// and the result says so. False where the wait was interrupted.
bool wait_for_output(Streams& s, int output, RunResult& result)
{
    pollfd ready_output{output, POLLIN, 0};
    const int ready = ::poll(&ready_output, 1, 10000);
    if (ready < 0 && errno == EINTR) {
        return false;
    }
    if (ready == 0) {
        s.in_writer.reset();
        result.input_closed_first = true;
    }
    return true;
}

using Deliver = std::function<void(std::string_view)>;

// Reads what the program writes to a pipe or a terminal, up to the pipe's
// read limit, and hands it on piece by piece.
void read_output(Streams& s, const Deliver& deliver, RunResult& result)
{
    const int output = s.out_reader ? s.out_reader.get() : s.out_on_terminal ? s.terminal->master.get() : -1;
    if (output < 0) {
        return;
    }
    std::array<char, 1 << 16> buffer{};
    for (std::size_t total = 0; total < s.read_limit;) {
        if (s.in_writer && !wait_for_output(s, output, result)) {
            continue;
        }
        const ssize_t got = ::read(output, buffer.data(), std::min(buffer.size(), s.read_limit - total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // a terminal gives EIO once the program has closed it
        }
        deliver(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        total += static_cast<std::size_t>(got);
    }
    if (s.out_reader) {
#ifdef F_GETPIPE_SZ
        result.pipe_size = ::fcntl(s.out_reader.get(), F_GETPIPE_SZ);
#endif
        s.out_reader.reset();
    }
}

struct Ended {
    int status = 0;
    rusage usage{};
};

// Waits for the program to end. An input writer still kept open is closed
// once the program has gone 10 s without ending (as without writing, where
// this process reads its output), and the result says so.
Ended wait_for_end(pid_t pid, Streams& s, RunResult& result)
{
    Ended ended;
    for (int waited = 0; s.in_writer; waited += 10) {
        const pid_t got = ::wait4(pid, &ended.status, WNOHANG, &ended.usage);
        if (got == pid || (got < 0 && errno != EINTR)) {
            s.in_writer.reset();
            if (got == pid) {
                return ended;
            }
        } else if (waited >= 10000) {
            s.in_writer.reset();
            result.input_closed_first = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    while (::wait4(pid, &ended.status, 0, &ended.usage) < 0 && errno == EINTR) {
    }
    return ended;
}

// ---------------------------------------------------------------------------
// Collecting what the run left.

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

// The shim's logs of the program's writes and reads.
struct ShimLogs {
    std::string writes = unique_temporary_path("sito-writes");
    std::string reads = unique_temporary_path("sito-reads");
};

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

// `may_have_written`: the program was seen to write to its standard
// output, or its output is not one this process sees.
void collect_shim_logs(const ShimLogs& logs, bool may_have_written, RunResult& result)
{
    result.writes = read_log<std::size_t>(logs.writes);
    result.reads = read_log<ReadCall>(logs.reads);
    // Every run writes the question first, through the shim if it is
    // there; a run set up wrongly never reached the program. A program seen
    // to write nothing at all has failed, not the shim: that is left to the
    // test's checks, which must not skip for it.
    if (result.writes.empty() && result.setup_failure.empty() && (may_have_written || !shim_left_out().empty())) {
        std::string why = shim_left_out();
        if (why.empty()) {
            why = std::string("this system's loader did not load it by ") + preload_variable;
        }
        result.shim_missing = "the test shim did not act in the program (it logged no write): " + why;
    }
}

void collect(Streams& s, const Ended& ended, int report_fd, const Deliver& deliver, RunResult& result)
{
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    result.cpu_seconds = seconds(ended.usage.ru_utime) + seconds(ended.usage.ru_stime);
    if (WIFEXITED(ended.status)) {
        result.exit_status = WEXITSTATUS(ended.status);
    } else if (WIFSIGNALED(ended.status)) {
        result.signal = WTERMSIG(ended.status);
    }
    if (s.out_file) {
        ::lseek(s.out_file.get(), 0, SEEK_SET);
        deliver(read_all(s.out_file.get()));
    }
    result.setup_failure = setup_failure(report_fd);
    ::lseek(s.err.get(), 0, SEEK_SET);
    result.err = read_all(s.err.get());
    if (s.in_file) {
        // The program's standard input shares its offset with in_file.
        result.stdin_offset_after = ::lseek(s.in_file.get(), 0, SEEK_CUR);
    }
}

// The variables the shim needs in the program's environment, with `set`.
std::vector<std::pair<std::string, std::string>> with_shim(std::vector<std::pair<std::string, std::string>> set,
                                                           const ShimLogs& logs)
{
    if (shim_left_out().empty()) {
        set.emplace_back(preload_variable, WRITE_SHIM);
    }
    set.emplace_back("SITO_WRITE_LOG", logs.writes);
    set.emplace_back("SITO_READ_LOG", logs.reads);
    // The sanitizers' run-time library wants to be loaded first.
    set.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    return set;
}

} // namespace

RunResult run_sito(const RunSetup& setup)
{
    Streams streams;
    std::visit([&](const auto& kind) { set_up(streams, kind); }, setup.in);
    std::visit([&](const auto& kind) { set_up(streams, kind); }, setup.out);
    std::optional<ShimLogs> shim;
    std::vector<std::pair<std::string, std::string>> set;
    if (const auto* inherited = std::get_if<environment::Inherited>(&setup.environment)) {
        set = inherited->set;
        if (inherited->shim) {
            set = with_shim(std::move(set), shim.emplace());
        }
    }
    const Launch launch = launch_of(setup, streams, set);

    Descriptor report;
    const pid_t pid = start(launch, streams, report);
    after_start(streams);
    RunResult result;
    std::size_t delivered = 0;
    const Deliver deliver = [&](std::string_view piece) {
        delivered += piece.size();
        if (setup.on_output) {
            setup.on_output(piece);
        } else {
            result.out.append(piece);
        }
    };
    read_output(streams, deliver, result);
    const Ended ended = wait_for_end(pid, streams, result);
    collect(streams, ended, report.get(), deliver, result);
    if (shim) {
        const bool seen = std::holds_alternative<output::Pipe>(setup.out) ||
                          std::holds_alternative<output::File>(setup.out) ||
                          std::holds_alternative<output::Terminal>(setup.out);
        collect_shim_logs(*shim, delivered > 0 || !seen, result);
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
    if (sizes.empty() || sizes.front() != prompt_line.size()) {
        ADD_FAILURE() << "the question is not the first write, whole and alone: the first write is "
                      << (sizes.empty() ? "missing" : std::to_string(sizes.front()) + " bytes");
        return;
    }
    // A block is written once its whole lines reach it: at least the block,
    // at most one line more (12 bytes with its line end); the last write
    // may be shorter.
    constexpr std::size_t longest_line = 12;
    const std::size_t writes = sizes.size() - 1;
    std::size_t offset = 0;
    for (std::size_t k = 1; k < sizes.size(); ++k) {
        offset += sizes[k];
        const auto at = [&](const char* what) {
            ADD_FAILURE() << "write " << k << " of " << writes << " is " << sizes[k] << " bytes, " << what
                          << ", for blocks of " << block;
        };
        if (sizes[k] == 0) {
            at("empty");
            return;
        }
        if (offset > listing.size()) {
            at("past the end of the listing");
            return;
        }
        if (listing[offset - 1] != '\n') {
            at("ending inside a line");
            return;
        }
        if (sizes[k] > block + longest_line) {
            at("larger than a block and a line");
            return;
        }
        if (k < writes && sizes[k] < block) {
            at("smaller than a block");
            return;
        }
    }
    if (offset != listing.size()) {
        ADD_FAILURE() << "the writes after the question hold " << offset << " bytes of a listing of " << listing.size();
        return;
    }
    EXPECT_LE(writes, (listing.size() + block - 1) / block + 1);
}

void expect_pipe_read_a_byte_at_a_time(const std::vector<ReadCall>& reads, std::size_t taken)
{
    for (std::size_t k = 0; k < reads.size(); ++k) {
        if (reads[k] != ReadCall{1, 1}) {
            ADD_FAILURE() << "read " << k << " of the pipe is " << testing::PrintToString(reads[k])
                          << ", not a byte: what follows the number is not left for the next reader";
            return;
        }
    }
    EXPECT_EQ(reads.size(), taken) << "reads of a byte each, one for each byte up to the number's end";
}

void expect_file_read_in_blocks_and_set_back(const RunResult& result, std::size_t start, std::size_t taken)
{
    const std::vector<ReadCall>& reads = result.reads;
    if (reads.empty()) {
        ADD_FAILURE() << "the file was not read";
        return;
    }
    const std::size_t block = reads.front().asked;
    if (block < 4096) {
        ADD_FAILURE() << "the file is read in blocks of " << block << " bytes, less than a page";
        return;
    }
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const bool last = k + 1 == reads.size();
        if (reads[k].asked != block || (!last && reads[k].got != static_cast<long long>(block))) {
            ADD_FAILURE() << "read " << k << " of the file is " << testing::PrintToString(reads[k])
                          << ", for blocks of " << block;
            return;
        }
    }
    if (reads.size() != (taken + block - 1) / block) {
        ADD_FAILURE() << "the file is read in " << reads.size() << " blocks of " << block << " where "
                      << (taken + block - 1) / block << " reach the number's end";
        return;
    }
    EXPECT_EQ(result.stdin_offset_after, static_cast<long long>(start + taken))
        << "the file's offset is not set back to just after the number: the next reader would lose the rest";
}

void expect_slept_through(const RunResult& result, std::chrono::milliseconds wait)
{
    const double allowed = std::chrono::duration<double>(wait).count() / 5;
    EXPECT_LT(result.cpu_seconds, allowed) << "processor time over a wait of " << wait.count() << " ms";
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
