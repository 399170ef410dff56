// Turning the framebuffer into terminal output. Each of the 80 x 30 cells
// stands for 4 x 8 pixels and shows two colours: its upper half as the
// foreground of the upper-half-block character, its lower half as the cell's
// background. A cell whose halves agree is sent as a plain coloured space.
#include "render/terminal_frame.h"

#include "render/framebuffer.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t GRID_COLUMNS = 80, GRID_ROWS = 30;
constexpr int32_t CELL_WIDTH = 4, HALF_HEIGHT = 4;
constexpr int32_t BLACK = 16; // a half with no pixel inside the picture

constexpr std::string_view CURSOR_HOME = "\x1b[H";
constexpr std::string_view FOREGROUND = "\x1b[38;5;";
constexpr std::string_view BACKGROUND = "\x1b[48;5;";
constexpr std::string_view COLOUR_END = "m";
constexpr std::string_view SPACE = " ";
constexpr std::string_view UPPER_HALF_BLOCK = "\xe2\x96\x80"; // U+2580 in UTF-8
constexpr std::string_view ROW_END = "\x1b[0m\n";

// Palette indices written out in decimal, looked up instead of formatted.
struct IndexText {
    char digits[3];
    uint8_t length;
};

consteval std::array<IndexText, 256> makeIndexTexts() {
    std::array<IndexText, 256> texts{};
    for (int32_t i = 0; i < 256; i++) {
        IndexText& text = texts[i];
        if (i >= 100) text.digits[text.length++] = char('0' + i / 100);
        if (i >= 10) text.digits[text.length++] = char('0' + i / 10 % 10);
        text.digits[text.length++] = char('0' + i % 10);
    }
    return texts;
}

constexpr std::array<IndexText, 256> INDEX_TEXTS = makeIndexTexts();
constexpr size_t LONGEST_INDEX = 3;

// Every index to256 gives lies in 16..255, so no cell is longer than this,
// and no frame longer than FRAME_BYTES_MAX: the buffer cannot overrun.
constexpr size_t LONGEST_CELL = FOREGROUND.size() + LONGEST_INDEX + COLOUR_END.size() +
                                BACKGROUND.size() + LONGEST_INDEX + COLOUR_END.size() +
                                UPPER_HALF_BLOCK.size();
static_assert(LONGEST_CELL >= BACKGROUND.size() + LONGEST_INDEX + COLOUR_END.size() + SPACE.size());
static_assert(FRAME_BYTES_MAX ==
              CURSOR_HOME.size() + GRID_ROWS * (GRID_COLUMNS * LONGEST_CELL + ROW_END.size()));

char FRAME[FRAME_BYTES_MAX];

char* put(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

char* putColour(char* out, std::string_view sequence, int32_t index) {
    const IndexText& text = INDEX_TEXTS[index];
    out = put(out, sequence);
    out = put(out, {text.digits, text.length});
    return put(out, COLOUR_END);
}

char* putCell(char* out, int32_t top, int32_t bottom) {
    if (top == bottom) return put(putColour(out, BACKGROUND, bottom), SPACE);
    out = putColour(out, FOREGROUND, top);
    out = putColour(out, BACKGROUND, bottom);
    return put(out, UPPER_HALF_BLOCK);
}

// Colour sums and pixel counts of one half of each cell of a cell row.
struct HalfRow {
    uint32_t r[GRID_COLUMNS], g[GRID_COLUMNS], b[GRID_COLUMNS], count[GRID_COLUMNS];
};

// Adds up the pixels of framebuffer rows firstY .. firstY + 3 that lie inside
// the picture, cell by cell.
void sumHalfRow(int32_t firstY, HalfRow& half) {
    half = {};
    int32_t width = std::min(fbUsedWidth(), GRID_COLUMNS * CELL_WIDTH);
    int32_t endY = std::min(firstY + HALF_HEIGHT, fbUsedHeight());
    for (int32_t y = firstY; y < endY; y++) {
        const uint8_t* pixel = &FB[y * fbUsedWidth() * 4];
        for (int32_t x = 0; x < width; x++, pixel += 4) {
            int32_t cell = x / CELL_WIDTH;
            half.r[cell] += pixel[0];
            half.g[cell] += pixel[1];
            half.b[cell] += pixel[2];
            half.count[cell]++;
        }
    }
}

// The palette index of a half's average colour, or `none` for a half that
// has no pixel inside the picture.
int32_t halfIndex(const HalfRow& half, int32_t cell, int32_t none) {
    uint32_t n = half.count[cell];
    if (n == 0) return none;
    return to256(int32_t(half.r[cell] / n), int32_t(half.g[cell] / n), int32_t(half.b[cell] / n));
}

} // namespace

int32_t to256(int32_t r, int32_t g, int32_t b) {
    if (r > 240 && g > 240 && b > 240) return 231;
    int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx - mn > 7) {
        auto level = [](int32_t v) { return (v * 5 + 127) / 255; };
        return 16 + 36 * level(r) + 6 * level(g) + level(b);
    }
    int32_t average = (r + g + b) / 3;
    if (average <= 7) return BLACK;
    return std::min(232 + average / 10, 255);
}

std::string_view encodeFrame() {
    char* out = put(FRAME, CURSOR_HOME);
    HalfRow upper, lower;
    for (int32_t row = 0; row < GRID_ROWS; row++) {
        sumHalfRow(row * 2 * HALF_HEIGHT, upper);
        sumHalfRow(row * 2 * HALF_HEIGHT + HALF_HEIGHT, lower);
        for (int32_t cell = 0; cell < GRID_COLUMNS; cell++) {
            int32_t top = halfIndex(upper, cell, BLACK);
            out = putCell(out, top, halfIndex(lower, cell, top));
        }
        out = put(out, ROW_END);
    }
    return {FRAME, size_t(out - FRAME)};
}

void printFrame() {
    std::string_view frame = encodeFrame();
    std::fwrite(frame.data(), 1, frame.size(), stdout);
    std::fflush(stdout);
}
