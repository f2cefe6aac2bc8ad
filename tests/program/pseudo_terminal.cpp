// Opening a pseudo-terminal, and a child's taking it as its controlling
// terminal (pseudo_terminal.h).

#include "pseudo_terminal.h"

#include <stdexcept>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal open_pseudo_terminal(Screen screen)
{
    PseudoTerminal terminal;
    terminal.master.reset(::posix_openpt(O_RDWR | O_NOCTTY));
    const int master = terminal.master.get();
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const char* name = ::ptsname(master);
    if (name == nullptr) {
        throw std::runtime_error("the pseudo-terminal has no name");
    }
    terminal.slave_name = name;
    terminal.slave.reset(::open(name, O_RDWR | O_NOCTTY));
    ::fcntl(terminal.slave.get(), F_SETFD, FD_CLOEXEC);
    termios settings{};
    if (!terminal.slave || ::tcgetattr(terminal.slave.get(), &settings) != 0) {
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    }
    if (screen == Screen::exact) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        if (::tcsetattr(terminal.slave.get(), TCSANOW, &settings) != 0) {
            throw std::runtime_error("cannot set the pseudo-terminal");
        }
    }
    return terminal;
}

bool take_as_controlling_terminal(const char* slave_name)
{
    // A new session: the first terminal it opens becomes its own (Linux),
    // or is made so (the BSDs and macOS).
    ::setsid();
    const int slave = ::open(slave_name, O_RDWR);
    if (slave < 0) {
        return false;
    }
#ifdef TIOCSCTTY
    ::ioctl(slave, TIOCSCTTY, 0);
#endif
    for (int fd = 0; fd < 3; ++fd) {
        ::dup2(slave, fd);
    }
    if (slave > 2) {
        ::close(slave);
    }
    return true;
}
