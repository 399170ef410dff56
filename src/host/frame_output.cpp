#include "host/frame_output.h"

#include "host/main_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

// The bytes of QUEUE from g_sent up to g_queued have not been taken yet.
char QUEUE[OUTPUT_QUEUE_BYTES];
int32_t g_sent = 0;
int32_t g_queued = 0;
// Where the last frame queued ends: the terminal has taken that frame once
// g_sent reaches it, whatever short bytes wait behind it.
int32_t g_frameEnd = 0;

// The timer rings at the deadline and then every millisecond until it is
// disarmed: a ring that comes just before a write starts, and so interrupts
// nothing, is followed by one that interrupts the write.
constexpr long RING_AGAIN_NS = 1000000;
timer_t g_timer;
bool g_haveTimer = false;

// The ring only has to interrupt the write; its handler does nothing.
void onRing(int) {}

// Without SA_RESTART, so that a write cut short returns what it wrote.
void installRingHandler() {
    struct sigaction action = {};
    action.sa_handler = onRing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGALRM, &action, nullptr);
}

timespec timespecOfMs(int64_t ms) {
    return {time_t(ms / 1000), long(ms % 1000) * 1000000};
}

void armTimer(int64_t deadlineMs) {
    if (!g_haveTimer) return;
    itimerspec ring = {{0, RING_AGAIN_NS}, timespecOfMs(deadlineMs)};
    timer_settime(g_timer, TIMER_ABSTIME, &ring, nullptr);
}

void disarmTimer() {
    if (!g_haveTimer) return;
    itimerspec off = {};
    timer_settime(g_timer, 0, &off, nullptr);
}

void dropOutput() {
    g_sent = g_queued = g_frameEnd = 0;
}

// Someone else made the shared file description non-blocking: wait for room
// instead of trying again and again.
void waitForRoom(int64_t deadlineMs) {
    pollfd out = {STDOUT_FILENO, POLLOUT, 0};
    int64_t left = deadlineMs - now_ms();
    if (left > 0) poll(&out, 1, int(left));
}

// One blocking write of everything waiting, cut short at the deadline.
void writeOnce(int64_t deadlineMs) {
    armTimer(deadlineMs);
    ssize_t n = write(STDOUT_FILENO, QUEUE + g_sent, size_t(g_queued - g_sent));
    int error = errno;
    disarmTimer();
    if (n > 0) {
        g_sent += int32_t(n);
        if (g_sent == g_queued) dropOutput();
    } else if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
        waitForRoom(deadlineMs);
    } else if (n < 0 && error != EINTR) {
        dropOutput(); // nobody will ever take these bytes
    }
}

} // namespace

void initOutput() {
    installRingHandler();
    if (g_haveTimer) return;
    sigevent ring = {};
    ring.sigev_notify = SIGEV_THREAD_ID;
    ring.sigev_signo = SIGALRM;
    ring._sigev_un._tid = gettid();
    g_haveTimer = timer_create(CLOCK_MONOTONIC, &ring, &g_timer) == 0;
}

bool queueOutput(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (bytes.size() > size_t(OUTPUT_QUEUE_BYTES - (g_queued - g_sent))) return false;
    if (bytes.size() > size_t(OUTPUT_QUEUE_BYTES - g_queued)) {
        std::memmove(QUEUE, QUEUE + g_sent, size_t(g_queued - g_sent));
        g_queued -= g_sent;
        g_frameEnd = g_frameEnd > g_sent ? g_frameEnd - g_sent : 0;
        g_sent = 0;
    }
    std::memcpy(QUEUE + g_queued, bytes.data(), bytes.size());
    g_queued += int32_t(bytes.size());
    return true;
}

bool queueFrame(std::string_view frame) {
    if (!queueOutput(frame)) return false;
    g_frameEnd = g_queued;
    return true;
}

bool outputTaken() {
    return g_sent == g_queued;
}

bool frameTaken() {
    return g_sent >= g_frameEnd;
}

void sendOutput(int64_t deadlineMs) {
    while (!outputTaken() && now_ms() < deadlineMs) writeOnce(deadlineMs);
}

void finishOutput(int64_t boundMs) {
    sendOutput(now_ms() + boundMs);
    dropOutput();
}
