// Pseudo-terminals for the tests that put the program on a terminal, opened
// here alone. Only the POSIX calls are used (posix_openpt, grantpt,
// unlockpt, ptsname), so that this builds wherever the program does.
#pragma once

#include "descriptor.h"

#include <string>

// How the terminal shows what is written to it.
enum class Screen {
    // As a console does: what is typed is echoed, and each line end
    // written is shown as CR LF.
    console,
    // Exactly the bytes written: no echo, line ends left as they are.
    exact,
};

struct PseudoTerminal {
    Descriptor master;      // where the test types and reads the screen; closed at exec
    Descriptor slave;       // the program's side, no process's controlling terminal; closed at exec
    std::string slave_name; // for a child to open it as its controlling terminal
};

// Throws std::runtime_error where the system gives no pseudo-terminal.
PseudoTerminal open_pseudo_terminal(Screen screen);

// In a child of a fork, before it starts a program: a new session whose
// controlling terminal is the slave side named `slave_name`, which becomes
// standard input, output and error. Only calls a child of a fork may make;
// false where one failed.
bool take_as_controlling_terminal(const char* slave_name);
