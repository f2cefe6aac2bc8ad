// The calls the test shim catches, made once each in a fixed order, with
// what each returned told on standard error, which the shim leaves alone:
// a read of 5 bytes from standard input, four writes of 10 bytes to
// standard output, and its closing. write_shim_test.cpp preloads the shim
// into it with each of its settings.
#include <cerrno>
#include <cstdio>

#include <unistd.h>

int main()
{
    char buffer[5];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    std::fprintf(stderr, "read %zd\n", got);
    for (int i = 0; i < 4; ++i) {
        errno = 0;
        const ssize_t put = ::write(STDOUT_FILENO, "0123456789", 10);
        std::fprintf(stderr, "write %zd %d\n", put, put < 0 ? errno : 0);
    }
    errno = 0;
    const int closed = ::close(STDOUT_FILENO);
    std::fprintf(stderr, "close %d %d\n", closed, closed < 0 ? errno : 0);
    return std::fflush(stderr) == 0 ? 0 : 1;
}
