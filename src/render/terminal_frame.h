// Showing the picture in a terminal: 80 x 30 half-block cells in 256 colours.
#pragma once

#include <cstdint>

// The xterm 256-colour palette index for an RGB colour.
int32_t to256(int32_t r, int32_t g, int32_t b);
// Writes the whole frame to standard output in one write, then flushes.
void printFrame();
