// The game's clock: the monotonic clock in milliseconds, and sleeping until a
// moment on it.
#pragma once

#include <cstdint>
#include <ctime>

// The monotonic clock in milliseconds: its seconds x 1000 plus its
// nanoseconds / 1000000.
int64_t now_ms();
// Sleeps until the monotonic clock reaches deadlineMs (as now_ms reads it),
// however many signals come meanwhile; returns at once for a moment past.
void sleepUntilMs(int64_t deadlineMs);
