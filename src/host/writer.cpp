#include "host/writer.h"

#include "host/clock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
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
// g_fd is standard output's own description, which blocks and which the
// shell shares: each write on it is cut off by the writer's timer.
volatile std::sig_atomic_t g_timed = false;
// Only cutOutput changes it, and only by one, wrapping round as unsigned.
volatile std::sig_atomic_t g_cuts = 0;
volatile std::sig_atomic_t g_hungUp = false;

// The writer's timer: armed for a write on a description that blocks, it
// sends SIGALRM at the write's deadline and every TIMER_REPEAT_MS after, until
// the write is over. A handler that does not restart the write makes it end
// there, with what it took so far; the repeats end one that began only just
// after the first.
constexpr long TIMER_REPEAT_MS = 5;
timer_t g_timer;
bool g_timerMade = false;

void onTimer(int) {}

// The timer, its signal caught so that it ends a write (not the game), and
// let through, whatever mask the game was started with. False when the
// system has no timer to give.
bool makeTimer() {
    if (g_timerMade) return true;
    struct sigaction action = {};
    action.sa_handler = onTimer;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    g_timerMade = timer_create(CLOCK_MONOTONIC, &event, &g_timer) == 0;
    return g_timerMade;
}

timespec fromMs(int64_t ms) {
    return {time_t(ms / 1000), long(ms % 1000) * 1000000L};
}

// One write on a description that blocks, cut off at the deadline (or a
// millisecond from now, for a deadline past). A write in a signal's handler
// puts back the timer of the write it interrupted.
ssize_t timedWrite(int fd, const char* bytes, size_t size, int64_t deadlineMs) {
    int64_t leftMs = deadlineMs - now_ms();
    itimerspec armed = {fromMs(TIMER_REPEAT_MS), fromMs(leftMs > 0 ? leftMs : 1)};
    itimerspec interrupted = {};
    timer_settime(g_timer, 0, &armed, &interrupted);
    ssize_t n = write(fd, bytes, size);
    int writeErrno = errno;
    timer_settime(g_timer, 0, &interrupted, nullptr);
    errno = writeErrno;
    return n;
}

ssize_t writeSome(int fd, std::string_view bytes, int64_t deadlineMs) {
    if (g_timed) return timedWrite(fd, bytes.data(), bytes.size(), deadlineMs);
    return write(fd, bytes.data(), bytes.size());
}

bool isRegularFile(int fd) {
    struct stat file;
    return fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
}

// A new description of what fd is open on, non-blocking, or -1. A regular
// file is left alone: a description of its own would write from its start.
int reopenNonBlocking(int fd) {
    if (isRegularFile(fd)) return -1;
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

// Where the terminal cannot be opened afresh (no /proc in a chroot or a
// container, a terminal of another user's), the writes go to standard output
// itself. Its description is the shell's too, so its flags are never changed
// (a non-blocking one left behind by a game that was killed would break the
// shell): the writer's timer bounds each write instead.
void openWriter() {
    g_hungUp = false;
    int own = reopenNonBlocking(STDOUT_FILENO);
    int previous = g_fd;
    g_timed = false;
    g_fd = own >= 0 ? own : STDOUT_FILENO;
    if (g_own) close(previous);
    g_own = own >= 0;
    g_timed = !g_own && !isRegularFile(STDOUT_FILENO) && makeTimer();
}

Written writeWithin(std::string_view bytes, int64_t deadlineMs) {
    const int fd = g_fd;
    const std::sig_atomic_t cuts = g_cuts;
    size_t sent = 0;
    while (sent < bytes.size() && g_cuts == cuts) {
        ssize_t n = writeSome(fd, bytes.substr(sent), deadlineMs);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            // The timer at the deadline, or a stop, whose cut ends the loop.
            if (now_ms() >= deadlineMs) break;
            continue;
        }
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
