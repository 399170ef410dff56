// The game's output on its way to the terminal. Bytes handed over wait in a
// queue and leave in order, through the writer, as fast as the terminal takes
// them; sending never holds the game up past a deadline, and what the terminal
// has not taken by then goes on at the next call. When the writer's output is
// cut (the game was stopped), what waits is dropped: the screen is drawn
// afresh after that.
#pragma once

#include "render/terminal_frame.h"

#include <cstdint>
#include <string_view>

// Room for two of the longest frames: the one going out and anything short
// (a message, a screen clear) queued behind it.
constexpr int32_t OUTPUT_QUEUE_BYTES = 2 * FRAME_BYTES_MAX;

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
