// Preloaded into the program by the tests to watch and disturb its standard
// input and output. Each behaviour is switched on by an environment variable:
//   SITO_WRITE_LOG=path   log the size of every write to standard output
//                         asked for, one a line;
//   SITO_READ_LOG=path    log every read of standard input, one a line: the
//                         size asked for and the size given (-1: a failure);
//   SITO_WRITE_CAP=k      let each write take at most k bytes;
//   SITO_WRITE_EINTR=1    fail every other write with EINTR, taking nothing;
//   SITO_WRITE_ZERO=n     let the n-th write (from 1) take nothing and
//                         return 0;
//   SITO_WRITE_ERRNO=e    fail every write after the first (the question)
//                         with errno e, taking nothing;
//   SITO_CLOSE_ERRNO=e    fail the closing of standard output with errno e.
// The behaviour is one for every system; only the catching of the calls
// differs. Where the loader preloads by LD_PRELOAD (Linux, the BSDs), the
// functions below take the C library's names, and the real ones are those
// after this library (RTLD_NEXT). macOS's loader, given
// DYLD_INSERT_LIBRARIES, points the program's calls at the replacements
// paired with the originals in the section __DATA,__interpose, and leaves
// this library's own calls going to the real ones.

// Fortified builds give read an inline body of the C library's, which a
// definition of read here would collide with; this library replaces the
// call itself, so it is built without them.
#undef _FORTIFY_SOURCE

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#ifndef __APPLE__
#include <dlfcn.h>
#endif

namespace {

using Write = ssize_t (*)(int, const void*, size_t);
using Read = ssize_t (*)(int, void*, size_t);
using Close = int (*)(int);

#ifdef __APPLE__
Write real_write()
{
    return &::write;
}
Read real_read()
{
    return &::read;
}
Close real_close()
{
    return &::close;
}
#else
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
Write real_write()
{
    static const auto real = next<Write>("write");
    return real;
}
Read real_read()
{
    static const auto real = next<Read>("read");
    return real;
}
Close real_close()
{
    static const auto real = next<Close>("close");
    return real;
}
#endif

long setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

// The log named by the variable `name`, opened at the first use, or -1.
int open_log(const char* name)
{
    const char* path = std::getenv(name);
    return path == nullptr ? -1 : ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
}

void log_line(int log, const char* line, int length)
{
    if (log >= 0 && length > 0) {
        real_write()(log, line, static_cast<size_t>(length));
    }
}

ssize_t shim_write(int fd, const void* data, size_t size)
{
    static const int log = open_log("SITO_WRITE_LOG");
    static const long cap = setting("SITO_WRITE_CAP");
    static const bool interrupt = setting("SITO_WRITE_EINTR") != 0;
    static const long zero_at = setting("SITO_WRITE_ZERO");
    static const long fail_with = setting("SITO_WRITE_ERRNO");
    static long calls = 0;

    if (fd != STDOUT_FILENO) {
        return real_write()(fd, data, size);
    }
    ++calls;
    char line[32];
    log_line(log, line, std::snprintf(line, sizeof line, "%zu\n", size));
    if (interrupt && calls % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    if (fail_with != 0 && calls > 1) {
        errno = static_cast<int>(fail_with);
        return -1;
    }
    if (calls == zero_at) {
        return 0;
    }
    if (cap > 0 && size > static_cast<size_t>(cap)) {
        size = static_cast<size_t>(cap);
    }
    return real_write()(fd, data, size);
}

ssize_t shim_read(int fd, void* data, size_t size)
{
    static const int log = open_log("SITO_READ_LOG");
    const ssize_t got = real_read()(fd, data, size);
    if (fd == STDIN_FILENO) {
        const int saved = errno;
        char line[48];
        log_line(log, line, std::snprintf(line, sizeof line, "%zu %zd\n", size, got));
        errno = saved;
    }
    return got;
}

int shim_close(int fd)
{
    const long fail_with = setting("SITO_CLOSE_ERRNO");
    if (fd == STDOUT_FILENO && fail_with != 0) {
        real_close()(fd);
        errno = static_cast<int>(fail_with);
        return -1;
    }
    return real_close()(fd);
}

} // namespace

#ifdef __APPLE__
// Exported, so that no linker takes the table for unused and drops it.
struct SitoShimInterposed {
    const void* replacement;
    const void* original;
};

extern const SitoShimInterposed sito_shim_interposed[3];
__attribute__((used, section("__DATA,__interpose"))) const SitoShimInterposed sito_shim_interposed[3] = {
    {reinterpret_cast<const void*>(&shim_write), reinterpret_cast<const void*>(&::write)},
    {reinterpret_cast<const void*>(&shim_read), reinterpret_cast<const void*>(&::read)},
    {reinterpret_cast<const void*>(&shim_close), reinterpret_cast<const void*>(&::close)},
};
#else
extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    return shim_write(fd, data, size);
}

extern "C" ssize_t read(int fd, void* data, size_t size)
{
    return shim_read(fd, data, size);
}

extern "C" int close(int fd)
{
    return shim_close(fd);
}
#endif
