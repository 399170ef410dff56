// The keyboard: the bytes waiting on standard input, read once a frame
// without waiting for more, and what they mean to the game.
#pragma once

#include <cstdint>

// How far an arrow key moves the pointer, in screen pixels.
constexpr int32_t POINTER_STEP = 8;
// How long an escape sequence cut off by the end of the waiting input is kept
// for its rest to come (a remote link may split a key's bytes): a lone Escape
// counts as one only after this. Polled once a frame, the start of a sequence
// is kept over three frames and counts as it stands in the fourth, about
// 100 ms after it came.
constexpr int64_t ESCAPE_WAIT_MS = 90;

// Reads every byte waiting on standard input, without waiting for more, and
// turns it into key flags, pointer moves, a click or the end of the game. An
// ESC, ESC "[" or ESC "O" at the end of what waits is kept for the next polls
// to complete, for ESCAPE_WAIT_MS at most, or until the input ends.
void pollInput();
// Whether a typed byte sets its key flag (STATE.keys at keyFlagIndex): the
// click keys (Enter, Space, E), the quit keys (q, Q, Ctrl-C) and Escape,
// which begins the arrows' sequences, set none.
bool setsKeyFlag(uint8_t byte);
// Handles one buffer of input bytes; false when they asked to quit.
bool feedInput(const uint8_t* bytes, int32_t n);
// Forgets an escape sequence kept from an earlier poll.
void dropHeldInput();
// When a poll last read a byte, as now_ms reads it (0 before the first): after
// a quit, the moment its key came, from which the end counts the input quiet.
int64_t lastByteMs();
// Whether more bytes came behind the key that quit, in the same read: the
// start of a paste, or of keys typed on.
bool moreAfterQuit();
// Whether the last poll found standard input a terminal that has gone (its window
// closed, its connection dropped): a read came to the end of the input, or
// failed with EIO, and the terminal no longer answers as one. The end of a
// pipe, a file or /dev/null is not that.
bool keyboardGone();
