// The 5 x 7 font: glyphs for bytes 32..126, 7 row bytes each, top row first,
// bit 4 the leftmost column.
#pragma once

#include <cstdint>

extern const uint8_t FONT5X7[95 * 7];

// A glyph's columns and rows, and the pixels from one glyph's left edge to the
// next one's, at scale 1.
constexpr int32_t GLYPH_COLUMNS = 5, GLYPH_ROWS = 7, GLYPH_ADVANCE = 6;
