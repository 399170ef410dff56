// Test harness for the terminal code: pseudo-terminals, pipes standing in for
// standard input or output, bounded reads and child processes that play the
// game's part while the test watches the terminal from the master side.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "host/terminal_codes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

// Both ends of a fresh pseudo-terminal, closed on destruction.
struct Pty {
    int master = -1, slave = -1;
    Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
    ~Pty() {
        close(master);
        close(slave);
    }
};

// Both ends of a pipe, closed on destruction (an end set to -1 is left alone).
struct Pipe {
    int readEnd = -1, writeEnd = -1;
    Pipe() {
        int ends[2];
        if (pipe(ends) == 0) readEnd = ends[0], writeEnd = ends[1];
    }
    void closeWriteEnd() {
        close(writeEnd);
        writeEnd = -1;
    }
    ~Pipe() {
        if (readEnd >= 0) close(readEnd);
        if (writeEnd >= 0) close(writeEnd);
    }
};

// Points one of the standard descriptors somewhere else for a scope. Standard
// output is flushed on both sides so that no byte lands on the wrong file.
class Redirect {
  public:
    Redirect(int fd, int to) : fd_(fd), saved_(dup(fd)) {
        fflush(stdout);
        dup2(to, fd_);
    }
    ~Redirect() {
        fflush(stdout);
        dup2(saved_, fd_);
        close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

  private:
    int fd_, saved_;
};

// Runs `body` with standard input and output on `fd`. Keep test assertions
// outside: a failure message printed inside would go to the terminal under test.
template <typename Body> void onTerminal(int fd, Body body) {
    Redirect in(STDIN_FILENO, fd), out(STDOUT_FILENO, fd);
    body();
}

inline bool readableWithin(int fd, int timeoutMs) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

// Reads until `count` bytes have arrived or none came for `timeoutMs`.
inline std::string readBytes(int fd, size_t count, int timeoutMs = 2000) {
    std::string bytes;
    char buffer[256];
    while (bytes.size() < count && readableWithin(fd, timeoutMs)) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n <= 0) break;
        bytes.append(buffer, size_t(n));
    }
    return bytes;
}

// Whatever else arrives within a short while.
inline std::string moreBytes(int fd) {
    return readBytes(fd, 4096, 100);
}

inline termios attributesOf(int fd) {
    termios t = {};
    tcgetattr(fd, &t);
    return t;
}

inline bool sameAttributes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Waits for a change of the child's state (exit, signal, stop or continue as
// `options` ask), at most `timeoutMs`; kills it and returns -1 on timeout.
inline int waitForChild(pid_t pid, int options, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        int status = 0;
        pid_t got = waitpid(pid, &status, options | WNOHANG);
        if (got == pid) return status;
        if (got < 0 && errno != EINTR) return -1;
        timespec pause = {0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}
