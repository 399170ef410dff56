/*
 * Scans each glyph's bitmap for its lit extent, scales and shifts that to the glyph's place on
 * screen, and grows one box around the results.
 */
#include "text_box.h"

#include "render/framebuffer.h"

#include <algorithm>

namespace {

// The lit columns and rows of a glyph, as offsets in font pixels; false when
// it lights none.
struct GlyphSpan {
    // Starts inverted, so the first lit pixel sets all four and a blank glyph keeps lastColumn at
    // -1.
    int32_t firstColumn = GLYPH_COLUMNS, lastColumn = -1, firstRow = GLYPH_ROWS, lastRow = -1;
};

GlyphSpan spanOf(const uint8_t* rows) {
    GlyphSpan span;
    for (int32_t row = 0; row < GLYPH_ROWS; row++)
        for (int32_t column = 0; column < GLYPH_COLUMNS; column++) {
            // Bit 4 of a row byte is column 0, bit 3 is column 1.
            if (!(rows[row] & (0x10 >> column))) continue;
            span.firstColumn = std::min(span.firstColumn, column);
            span.lastColumn = std::max(span.lastColumn, column);
            span.firstRow = std::min(span.firstRow, row);
            span.lastRow = std::max(span.lastRow, row);
        }
    return span;
}

} // namespace

TextBox drawnBox(const std::string& text, float x, float y, int32_t scale) {
    const int64_t size = drawnTextScale(scale);
    const int64_t left = toPixel(x), top = toPixel(y);
    TextBox box{false, 0, 0, 0, 0};
    for (size_t i = 0; i < text.size(); i++) {
        GlyphSpan span = spanOf(glyphOf(text[i]));
        // A blank still takes up its advance, because pen comes from i.
        if (span.lastColumn < 0) continue;
        int64_t pen = left + int64_t(i) * GLYPH_ADVANCE * size;
        // Edges are inclusive: at size 2, lit columns 1 to 3 cover pen + 2 to pen + 7.
        TextBox glyph{true, pen + span.firstColumn * size, top + span.firstRow * size,
                      pen + (span.lastColumn + 1) * size - 1, top + (span.lastRow + 1) * size - 1};
        // Without this, the initial zeros would count as a lit position in the min and max below.
        if (!box.lit) box = glyph;
        box.left = std::min(box.left, glyph.left);
        box.top = std::min(box.top, glyph.top);
        box.right = std::max(box.right, glyph.right);
        box.bottom = std::max(box.bottom, glyph.bottom);
    }
    return box;
}
