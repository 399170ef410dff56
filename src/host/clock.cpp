#include "host/clock.h"

#include <cerrno>

int64_t now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A count of milliseconds as seconds and nanoseconds.
static timespec timespecOfMs(int64_t ms) {
    return {time_t(ms / 1000), long(ms % 1000) * 1000000};
}

// An absolute sleep goes on to the same moment after a signal's handler.
void sleepUntilMs(int64_t deadlineMs) {
    timespec deadline = timespecOfMs(deadlineMs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
}
