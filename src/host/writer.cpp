#include "host/writer.h"

#include "host/clock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

// What the signal handlers read and change is volatile std::sig_atomic_t, the
// one type that is safe to share with a handler on every processor.
// Where bytes go: standard output until openWriter finds something better.
volatile std::sig_atomic_t g_fd = STDOUT_FILENO;
// g_fd is a description of our own, which openWriter may close again.
bool g_own = false;
// Only cutOutput changes it, and only by one, wrapping round as unsigned.
volatile std::sig_atomic_t g_cuts = 0;
volatile std::sig_atomic_t g_hungUp = false;

// A new description of what fd is open on, non-blocking, or -1. A regular
// file is left alone: a description of its own would write from its start.
int reopenNonBlocking(int fd) {
    struct stat file;
    if (fstat(fd, &file) != 0 || S_ISREG(file.st_mode)) return -1;
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Waits until the output has room or the deadline comes; false at the deadline.
bool waitForRoom(int fd, int64_t deadlineMs) {
    int64_t leftMs = deadlineMs - now_ms();
    if (leftMs <= 0) return false;
    pollfd out = {fd, POLLOUT, 0};
    poll(&out, 1, int(leftMs)); // a signal or an error: the next write tells
    return true;
}

} // namespace

void openWriter() {
    g_hungUp = false;
    int own = reopenNonBlocking(STDOUT_FILENO);
    int previous = g_fd;
    g_fd = own >= 0 ? own : STDOUT_FILENO;
    if (g_own) close(previous);
    g_own = own >= 0;
}

Written writeWithin(std::string_view bytes, int64_t deadlineMs) {
    const int fd = g_fd;
    const std::sig_atomic_t cuts = g_cuts;
    size_t sent = 0;
    while (sent < bytes.size() && g_cuts == cuts) {
        ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        bool full = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
        if (!full) {
            if (errno == EIO) g_hungUp = true;
            return {sent, true};
        }
        if (!waitForRoom(fd, deadlineMs)) break;
    }
    return {sent, false};
}

void cutOutput() {
    g_cuts = std::sig_atomic_t(unsigned(g_cuts) + 1u);
}

uint32_t outputCuts() {
    return uint32_t(g_cuts);
}

bool outputHungUp() {
    return g_hungUp;
}
