// The frame loop's arithmetic, on the clock of clock.h. main itself is in
// main_loop.cpp; these are inline so that tests reach them without it.
#pragma once

#include "host/clock.h"

#include <cstdint>

constexpr int64_t FRAME_MS = 33;
constexpr float DT_MAX = 0.05f;

// The time step in seconds between two frame starts, at most DT_MAX.
inline float frameDt(int64_t previousStartMs, int64_t startMs) {
    float dt = float(startMs - previousStartMs) / 1000.0f;
    return dt > DT_MAX ? DT_MAX : dt;
}

// What is left of the frame budget after elapsedMs: the milliseconds to sleep.
// The loop does not sleep for a count: it sleeps until the budget's end,
// start + FRAME_MS, with sleepUntilMs (clock.h), the moment this count leads
// to. That moment stays the same however many signals cut the sleep, where a
// count would have to be measured again from the clock after each one.
inline int64_t frameSleepMs(int64_t elapsedMs) {
    return elapsedMs < FRAME_MS ? FRAME_MS - elapsedMs : 0;
}

// The least time a frame gives the terminal to take output, even a frame that
// used up its budget before it came to sending: a game that falls behind still
// shows frames.
constexpr int64_t SEND_MS_MIN = 5;

// Until when a frame that began at startMs sends output, asked at nowMs: the
// end of its budget, or SEND_MS_MIN from now if that is later.
inline int64_t sendDeadlineMs(int64_t startMs, int64_t nowMs) {
    int64_t budgetEnd = startMs + FRAME_MS;
    return budgetEnd > nowMs + SEND_MS_MIN ? budgetEnd : nowMs + SEND_MS_MIN;
}
