// The program under ptrace (traced_run.h): started stopped at its exec, its
// functions found by their symbols in its ELF file and in its mappings,
// a breakpoint (int3) written at the entry of each watched one, and then
// every stop of every thread handled until the last has ended.

#include "traced_run.h"

#ifdef SITO_TRACED_RUN

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The functions an ELF file's symbol table names, and how its addresses
// are moved where it is loaded: by the start of its first mapping (less
// the first segment's address) where it is position-independent.
struct Symbols {
    std::map<std::string, std::uint64_t> by_name;
    std::map<std::uint64_t, std::string> by_address;
    bool position_independent = false;
    std::uint64_t first_segment = 0;
};

template <typename T> T read_at(const std::string& file, std::uint64_t offset)
{
    T value{};
    if (offset + sizeof value > file.size()) {
        throw std::runtime_error("an ELF file cut short");
    }
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

Symbols function_symbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto header = read_at<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
        throw std::runtime_error(path + " is not a 64-bit ELF file");
    }
    Symbols symbols;
    symbols.position_independent = header.e_type == ET_DYN;
    symbols.first_segment = UINT64_MAX;
    for (unsigned k = 0; k < header.e_phnum; ++k) {
        const auto segment = read_at<Elf64_Phdr>(file, header.e_phoff + std::uint64_t{k} * header.e_phentsize);
        if (segment.p_type == PT_LOAD) {
            symbols.first_segment = std::min(symbols.first_segment, segment.p_vaddr & ~std::uint64_t{0xfff});
        }
    }
    for (unsigned k = 0; k < header.e_shnum; ++k) {
        const auto section = read_at<Elf64_Shdr>(file, header.e_shoff + std::uint64_t{k} * header.e_shentsize);
        if (section.sh_type != SHT_SYMTAB) {
            continue;
        }
        const auto names =
            read_at<Elf64_Shdr>(file, header.e_shoff + std::uint64_t{section.sh_link} * header.e_shentsize);
        for (std::uint64_t at = section.sh_offset; at + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size;
             at += sizeof(Elf64_Sym)) {
            const auto symbol = read_at<Elf64_Sym>(file, at);
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || symbol.st_value == 0 ||
                names.sh_offset + symbol.st_name >= file.size()) {
                continue;
            }
            const std::string name(file.c_str() + names.sh_offset + symbol.st_name);
            symbols.by_name.emplace(name, symbol.st_value);
            symbols.by_address.emplace(symbol.st_value, name);
        }
    }
    return symbols;
}

// What must be added to an address of `symbols` to have it where process
// `pid` has `path` loaded.
std::optional<std::uint64_t> load_bias(const Symbols& symbols, const std::string& pid, const std::string& path)
{
    if (!symbols.position_independent) {
        return 0;
    }
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    std::ifstream maps("/proc/" + pid + "/maps");
    for (std::string line; !error && std::getline(maps, line);) {
        // start-end perms offset device inode path, the path (which may
        // hold blanks) the rest of the line after the blanks that follow
        // the inode.
        std::istringstream fields(line);
        std::uint64_t start = 0;
        char dash = 0;
        std::uint64_t end = 0;
        std::string permissions;
        std::uint64_t offset = 0;
        std::string device;
        std::string inode;
        fields >> std::hex >> start >> dash >> end >> permissions >> offset >> device >> inode >> std::ws;
        std::string mapped;
        std::getline(fields, mapped);
        if (fields.bad() || dash != '-' || offset != 0 || mapped.empty()) {
            continue;
        }
        if (std::filesystem::path(mapped) == file) {
            return start - symbols.first_segment;
        }
    }
    return std::nullopt;
}

// A file holding `text`, unlinked, open for reading from its start.
int file_holding(const std::string& text)
{
    std::string name = (std::filesystem::temp_directory_path() / "sito-traced-XXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::unlink(name.c_str());
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        throw std::runtime_error("the input could not be written");
    }
    return fd;
}

// The child: its streams and processors set, traced from its exec on.
// What fails before the exec is reported through `report` as errno.
[[noreturn]] void start_traced(const std::string& program, int input, const cpu_set_t& processors, int report)
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = 0;
    if (null < 0 || ::dup2(input, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 ||
        ::sched_setaffinity(0, sizeof processors, &processors) != 0 || ::setpgid(0, 0) != 0 ||
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        error = errno;
    } else {
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr}; // NOLINT: execv's own signature
        ::execv(program.c_str(), argv);
        error = errno;
    }
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

// A value as ptrace takes its last two arguments.
void* argument(std::uint64_t value)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); // NOLINT: ptrace's own signature
}

// Kills the traced program should it not end within a minute, so that a
// program that hangs fails its test rather than hold it.
class Deadline {
public:
    explicit Deadline(pid_t pid)
        : watch_([this, pid] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::minutes(1), [this] { return over_; })) {
                  ::kill(pid, SIGKILL);
              }
          })
    {
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        done_.notify_one();
        watch_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread watch_;
};

struct Breakpoint {
    std::size_t watched; // its index in the list watched
    long original;       // the word its int3 replaced
    bool standing;
};

} // namespace

std::string symbol_in_this_process(const void* address)
{
    const Symbols self = function_symbols("/proc/self/exe");
    const std::optional<std::uint64_t> bias = load_bias(self, "self", "/proc/self/exe");
    if (!bias) {
        return "";
    }
    const auto found = self.by_address.find(reinterpret_cast<std::uint64_t>(address) - *bias);
    return found == self.by_address.end() ? "" : found->second;
}

TracedRun run_traced(const std::string& program, const std::string& input, const cpu_set_t& processors,
                     const std::vector<std::string>& watched)
{
    TracedRun run;
    run.entered.assign(watched.size(), false);
    const Symbols symbols = function_symbols(program);
    for (const std::string& name : watched) {
        if (symbols.by_name.count(name) == 0) {
            run.unavailable = "the program has no symbol " + name + " (stripped?)";
            return run;
        }
    }

    const int in = file_holding(input);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(in);
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        start_traced(program, in, processors, report[1]);
    }
    ::close(in);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        throw std::runtime_error("fork failed");
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    const bool failed = ::read(report[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error);
    ::close(report[0]);
    if (failed || !WIFSTOPPED(status)) {
        if (WIFSTOPPED(status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        run.unavailable = std::string("the program could not be started traced: ") + std::strerror(error);
        return run;
    }
    // Stopped at its exec: everything but what it loads later is mapped.
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, argument(PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL));
    const std::optional<std::uint64_t> bias = load_bias(symbols, std::to_string(pid), program);
    std::map<std::uint64_t, Breakpoint> breakpoints;
    for (std::size_t k = 0; bias && k < watched.size(); ++k) {
        const std::uint64_t address = symbols.by_name.at(watched[k]) + *bias;
        errno = 0;
        const long word = ::ptrace(PTRACE_PEEKTEXT, pid, argument(address), nullptr);
        // The entry's first byte becomes int3.
        const auto with_int3 = (static_cast<std::uint64_t>(word) & ~std::uint64_t{0xff}) | 0xcc;
        if (errno != 0 || ::ptrace(PTRACE_POKETEXT, pid, argument(address), argument(with_int3)) != 0) {
            break;
        }
        breakpoints.emplace(address, Breakpoint{k, word, true});
    }
    if (breakpoints.size() != watched.size()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        run.unavailable = "breakpoints could not be set in the program";
        return run;
    }

    // Every stop of every thread (all of them in the program's own process
    // group): continued, with the signal that stopped it where that was the
    // program's own, until the program has ended.
    const Deadline deadline(pid);
    std::set<pid_t> seen{pid};
    pid_t task = pid;
    int deliver = 0;
    bool stopped = true;
    for (;;) {
        if (stopped) {
            ::ptrace(PTRACE_CONT, task, nullptr, argument(static_cast<std::uint64_t>(deliver)));
        }
        deliver = 0;
        while ((task = ::waitpid(-pid, &status, __WALL)) < 0 && errno == EINTR) {
        }
        if (task < 0) {
            break; // nothing left to wait for
        }
        stopped = WIFSTOPPED(status);
        if (task == pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
            // The first thread is reported last, once the others are gone.
            run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            break;
        }
        if (!stopped) {
            continue;
        }
        const int signal = WSTOPSIG(status);
        const int event = status >> 16;
        if (event == PTRACE_EVENT_CLONE) {
            ++run.threads_started;
        } else if (event != 0) {
            // Another event: nothing to count.
        } else if (signal == SIGSTOP && seen.insert(task).second) {
            // A new thread's first stop.
        } else if (signal == SIGTRAP) {
            user_regs_struct registers{};
            ::ptrace(PTRACE_GETREGS, task, nullptr, &registers);
            const auto hit = breakpoints.find(registers.rip - 1);
            if (hit == breakpoints.end()) {
                deliver = SIGTRAP;
                continue;
            }
            // Taken out at its first hit, for every thread; one that hit it
            // at the same time goes back over it all the same.
            Breakpoint& breakpoint = hit->second;
            run.entered[breakpoint.watched] = true;
            if (breakpoint.standing) {
                ::ptrace(PTRACE_POKETEXT, task, argument(hit->first),
                         argument(static_cast<std::uint64_t>(breakpoint.original)));
                breakpoint.standing = false;
            }
            registers.rip = hit->first;
            ::ptrace(PTRACE_SETREGS, task, nullptr, &registers);
        } else {
            deliver = signal;
        }
    }
    return run;
}

#endif
