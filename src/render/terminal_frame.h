// Showing the picture in a terminal: 80 x 30 half-block cells in 256 colours.
#pragma once

#include "world/state.h"

#include <cstdint>
#include <string_view>

// A cell stands for 4 x 8 pixels of the picture: the grid is 80 x 30 cells.
constexpr int32_t CELL_WIDTH = 4, HALF_HEIGHT = 4, CELL_HEIGHT = 2 * HALF_HEIGHT;
constexpr int32_t GRID_COLUMNS = SCREEN_WIDTH / CELL_WIDTH, GRID_ROWS = SCREEN_HEIGHT / CELL_HEIGHT;

// A frame begins with the cursor sent home, and ends each row of cells with
// the attributes reset and a newline.
constexpr std::string_view CURSOR_HOME = "\x1b[H";
constexpr std::string_view ROW_END = "\x1b[0m\n";

// The longest frame there can be: the cursor-home sequence, then the grid's
// rows of two-colour cells with three-digit colour indices and a row end each.
constexpr int32_t FRAME_BYTES_MAX =
    int32_t(CURSOR_HOME.size()) + GRID_ROWS * (GRID_COLUMNS * 25 + int32_t(ROW_END.size()));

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
// Writes the whole frame to standard output in one write, then flushes: the
// standard output stream of the C library, for render() and the tests that
// read what it prints. The game's loop sends its frames through
// host/frame_output.h instead, bounded in time.
void printFrame();
