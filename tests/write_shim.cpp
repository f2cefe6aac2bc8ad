// Preloaded into the program by the tests to watch and disturb its standard
// output. Each behaviour is switched on by an environment variable:
//   SITO_WRITE_LOG=path   log the size of every write asked for, one a line;
//   SITO_WRITE_CAP=k      let each write take at most k bytes;
//   SITO_WRITE_EINTR=1    fail every other write with EINTR, taking nothing;
//   SITO_WRITE_ZERO=n     let the n-th write (from 1) take nothing and
//                         return 0;
//   SITO_WRITE_ERRNO=e    fail every write after the first (the question)
//                         with errno e, taking nothing;
//   SITO_CLOSE_ERRNO=e    fail the closing of standard output with errno e.

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

long setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real_write = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    static const int log = [] {
        const char* path = std::getenv("SITO_WRITE_LOG");
        return path == nullptr ? -1 : ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    }();
    static const long cap = setting("SITO_WRITE_CAP");
    static const bool interrupt = setting("SITO_WRITE_EINTR") != 0;
    static const long zero_at = setting("SITO_WRITE_ZERO");
    static const long fail_with = setting("SITO_WRITE_ERRNO");
    static long calls = 0;

    if (fd != STDOUT_FILENO) {
        return real_write(fd, data, size);
    }
    ++calls;
    if (log >= 0) {
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%zu\n", size);
        real_write(log, line, static_cast<size_t>(length));
    }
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
    return real_write(fd, data, size);
}

extern "C" int close(int fd)
{
    using Close = int (*)(int);
    static const auto real_close = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
    const long fail_with = setting("SITO_CLOSE_ERRNO");
    if (fd == STDOUT_FILENO && fail_with != 0) {
        real_close(fd);
        errno = static_cast<int>(fail_with);
        return -1;
    }
    return real_close(fd);
}
