// Where a text is drawn: the box of its lit font pixels on the screen, as the
// framebuffer draws it (render/framebuffer.h): from the pixel of its position,
// at the scale it is drawn at, each glyph GLYPH_ADVANCE font pixels after the
// one before, a byte without a glyph as "?".
#pragma once

#include <cstdint>
#include <string>

struct TextBox {
    bool lit;                         // false for a text that lights no pixel (all blanks)
    int64_t left, top, right, bottom; // the first and last lit columns and rows
};

TextBox drawnBox(const std::string& text, float x, float y, int32_t scale);
