// Linked into the Windows test programs that MinGW-w64 builds. Its C runtime
// answers a descriptor it does not know with an error; Visual Studio's calls
// its invalid-parameter handler instead, whose default ends the process at
// once. The linker sends the program's descriptor calls here (ld --wrap,
// tests/CMakeLists.txt), and each behaves as that default does, so that a
// call which would end the program there fails its test here.
//
// Visual Studio's runtime checks a call's descriptor before anything else:
// in range and open, as its _get_osfhandle does. So each call here first asks
// MinGW-w64's _get_osfhandle, which answers -1 and EBADF for a descriptor it
// does not know; the answer of the call itself does not tell, as runtimes
// differ in the errno of a failure (Wine's _fstat64 sets none).

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

// What Visual Studio's default handler ends the process with (a fast fail).
constexpr UINT fast_fail = 0xC0000409U;

} // namespace

// The runtime's own entries, reached through the import table (the
// __imp_ pointers) or, for _lseeki64, directly.
extern "C" {
extern std::intptr_t (*__real___imp__get_osfhandle)(int);
extern int (*__real___imp__fstat64)(int, struct _stat64*);
extern int (*__real___imp__close)(int);
std::int64_t __real__lseeki64(int, std::int64_t, int);
}

namespace {

// Ends the process, naming the call, where the runtime does not know the
// descriptor; errno is left as it was.
void check(const char* call, int fd)
{
    const int saved = errno;
    errno = 0;
    const bool unknown = __real___imp__get_osfhandle(fd) == -1 && errno == EBADF;
    errno = saved;
    if (unknown) {
        std::fprintf(stderr, "%s(%d): invalid parameter, which ends the process under Visual Studio's C runtime\n",
                     call, fd);
        std::fflush(stderr);
        ::TerminateProcess(::GetCurrentProcess(), fast_fail);
    }
}

std::intptr_t checked_get_osfhandle(int fd)
{
    check("_get_osfhandle", fd);
    return __real___imp__get_osfhandle(fd);
}

int checked_fstat64(int fd, struct _stat64* status)
{
    check("_fstat64", fd);
    return __real___imp__fstat64(fd, status);
}

int checked_close(int fd)
{
    check("_close", fd);
    return __real___imp__close(fd);
}

} // namespace

extern "C" {
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::intptr_t (*__wrap___imp__get_osfhandle)(int) = checked_get_osfhandle;
int (*__wrap___imp__fstat64)(int, struct _stat64*) = checked_fstat64;
int (*__wrap___imp__close)(int) = checked_close;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

std::int64_t __wrap__lseeki64(int fd, std::int64_t offset, int origin)
{
    check("_lseeki64", fd);
    return __real__lseeki64(fd, offset, origin);
}
}
