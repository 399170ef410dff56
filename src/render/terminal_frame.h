// Showing the picture in a terminal: 80 x 30 half-block cells in 256 colours.
#pragma once

#include <cstdint>
#include <string_view>

// The longest frame there can be: the cursor-home sequence, then 30 rows of
// 80 two-colour cells with three-digit colour indices and a row end each.
constexpr int32_t FRAME_BYTES_MAX = 3 + 30 * (80 * 25 + 5);

// The xterm 256-colour palette index for an RGB colour.
int32_t to256(int32_t r, int32_t g, int32_t b);
// Room for a frame's encoding: the longest frame, and the few bytes that the
// encoder's copy of the last colour sequence writes beyond its end.
constexpr int32_t FRAME_BUFFER_BYTES = FRAME_BYTES_MAX + 16;
// Encodes FB as one terminal frame into `frame` and returns its bytes there.
std::string_view encodeFrameInto(char (&frame)[FRAME_BUFFER_BYTES]);
// Encodes FB as one terminal frame into a static buffer and returns its
// bytes; they stay valid until the next call.
std::string_view encodeFrame();
// Writes the whole frame to standard output in one write, then flushes.
void printFrame();
