// The 5 x 7 font: glyphs for bytes 32..126, 7 row bytes each, top row first,
// bit 4 the leftmost column.
#pragma once

#include <cstdint>

extern const uint8_t FONT5X7[95 * 7];
