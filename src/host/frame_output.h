// The game's output on its way to the terminal. Bytes handed over wait in a
// queue and leave in order, as fast as the terminal takes them, and sending
// never holds the game up past a deadline: each write is a plain blocking one
// that a timer cuts short at the deadline, and what the terminal has not taken
// by then goes on at the next call. Standard output is never made
// non-blocking: the shell shares its file description.
#pragma once

#include "render/terminal_frame.h"

#include <cstdint>
#include <string_view>

// Room for two of the longest frames: the one going out and anything short
// (a message, a screen clear) queued behind it.
constexpr int32_t OUTPUT_QUEUE_BYTES = 2 * FRAME_BYTES_MAX;

// Makes the timer that cuts writes short; call it before the first send, on
// the thread that sends (the timer rings that thread only).
// Without it (or if the system has no timer to give) writes wait as long as
// the terminal makes them.
void initOutput();
// Queues bytes to leave after everything queued before: all of them, or none
// when they do not fit beside what still waits (then false).
bool queueOutput(std::string_view bytes);
// Queues a frame as queueOutput does, and notes where it ends.
bool queueFrame(std::string_view frame);
// Whether the terminal has taken everything queued.
bool outputTaken();
// Whether the terminal has taken the last frame queued, all of it; shorter
// bytes queued behind it (a screen clear) may still wait, and the next frame
// goes out behind them.
bool frameTaken();
// Writes what waits until the terminal has taken all of it or the monotonic
// clock reaches deadlineMs (as now_ms reads it), whichever comes first. Output
// that is gone for good (a closed pipe) drops what waits.
void sendOutput(int64_t deadlineMs);
// Sends what waits for at most boundMs, then drops whatever is left: the end
// of the game, before the terminal is given back.
void finishOutput(int64_t boundMs);
