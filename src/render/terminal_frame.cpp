// Turning the framebuffer into terminal output. Each of the 80 x 30 cells
// stands for 4 x 8 pixels and shows two colours: its upper half as the
// foreground of the upper-half-block character, its lower half as the cell's
// background. A cell whose halves agree is sent as a plain coloured space.
#include "render/terminal_frame.h"

#include "render/framebuffer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t GRID_COLUMNS = 80, GRID_ROWS = 30;
constexpr int32_t CELL_WIDTH = 4, HALF_HEIGHT = 4, CELL_HEIGHT = 2 * HALF_HEIGHT;
constexpr int32_t BLACK = 16; // near-black greys, and halves with no pixel in the picture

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

// The size of the picture being encoded, read once a frame.
struct Picture {
    int32_t width, height;
};

// The average colour of one half of a cell, over its pixels that lie inside
// the picture; `any` is false when none does.
struct Average {
    int32_t r, g, b;
    bool any;
    bool operator==(const Average&) const = default;
};

// A half wholly inside the picture: the 4 x 4 pixels from `corner`.
Average wholeHalf(const uint8_t* corner, int32_t rowBytes) {
    uint32_t r = 0, g = 0, b = 0;
    for (int32_t y = 0; y < HALF_HEIGHT; y++) {
        const uint8_t* pixel = corner + y * rowBytes;
        for (int32_t x = 0; x < CELL_WIDTH; x++, pixel += 4) {
            r += pixel[0];
            g += pixel[1];
            b += pixel[2];
        }
    }
    constexpr uint32_t COUNT = CELL_WIDTH * HALF_HEIGHT;
    return {int32_t(r / COUNT), int32_t(g / COUNT), int32_t(b / COUNT), true};
}

// A half that the picture's right or bottom edge cuts: the average over its
// pixels inside, if it has any.
Average clippedHalf(Picture picture, int32_t firstX, int32_t firstY) {
    int32_t endX = std::min(firstX + CELL_WIDTH, picture.width);
    int32_t endY = std::min(firstY + HALF_HEIGHT, picture.height);
    uint32_t r = 0, g = 0, b = 0, count = 0;
    for (int32_t y = firstY; y < endY; y++)
        for (int32_t x = firstX; x < endX; x++) {
            const uint8_t* pixel = &FB[(x + y * picture.width) * 4];
            r += pixel[0];
            g += pixel[1];
            b += pixel[2];
            count++;
        }
    if (count == 0) return {0, 0, 0, false};
    return {int32_t(r / count), int32_t(g / count), int32_t(b / count), true};
}

// The half whose top-left pixel is (x, y).
Average halfAverage(Picture picture, int32_t x, int32_t y) {
    if (x + CELL_WIDTH > picture.width || y + HALF_HEIGHT > picture.height)
        return clippedHalf(picture, x, y);
    return wholeHalf(&FB[(x + y * picture.width) * 4], picture.width * 4);
}

int32_t indexOf(Average colour) {
    return to256(colour.r, colour.g, colour.b);
}

// Whether the whole cell at (x, y) lies inside the picture and all its 4 x 8
// pixels are alike, as most cells of a picture are. Compares two pixels at a
// time.
bool isOneColourCell(Picture picture, int32_t x, int32_t y) {
    if (x + CELL_WIDTH > picture.width || y + CELL_HEIGHT > picture.height) return false;
    const uint8_t* corner = &FB[(x + y * picture.width) * 4];
    uint32_t first;
    std::memcpy(&first, corner, 4);
    const uint64_t twice = uint64_t(first) << 32 | first;
    uint64_t differ = 0;
    for (int32_t row = 0; row < CELL_HEIGHT; row++)
        for (int32_t column = 0; column < CELL_WIDTH; column += 2) {
            uint64_t pair;
            std::memcpy(&pair, corner + (row * picture.width + column) * 4, 8);
            differ |= pair ^ twice;
        }
    return differ == 0;
}

// The palette indices of the two halves of the cell at (x, y).
struct CellColours {
    int32_t top, bottom;
};

CellColours cellColours(Picture picture, int32_t x, int32_t y) {
    if (isOneColourCell(picture, x, y)) {
        const uint8_t* pixel = &FB[(x + y * picture.width) * 4];
        int32_t index = to256(pixel[0], pixel[1], pixel[2]);
        return {index, index};
    }
    Average upper = halfAverage(picture, x, y);
    Average lower = halfAverage(picture, x, y + HALF_HEIGHT);
    int32_t top = upper.any ? indexOf(upper) : BLACK;
    // A lower half outside the picture, or of the upper half's colour, repeats it.
    int32_t bottom = !lower.any || lower == upper ? top : indexOf(lower);
    return {top, bottom};
}

// The level 0..5 of a channel value on an axis of the 6 x 6 x 6 colour cube.
int32_t cubeLevel(int32_t v) {
    return (v * 5 + 127) / 255;
}

} // namespace

int32_t to256(int32_t r, int32_t g, int32_t b) {
    if (r > 240 && g > 240 && b > 240) return 231;
    int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx - mn > 7) return 16 + 36 * cubeLevel(r) + 6 * cubeLevel(g) + cubeLevel(b);
    int32_t average = (r + g + b) / 3;
    if (average <= 7) return BLACK;
    return std::min(232 + average / 10, 255);
}

std::string_view encodeFrame() {
    const Picture picture = {fbUsedWidth(), fbUsedHeight()};
    char* out = put(FRAME, CURSOR_HOME);
    for (int32_t row = 0; row < GRID_ROWS; row++) {
        for (int32_t column = 0; column < GRID_COLUMNS; column++) {
            CellColours cell = cellColours(picture, column * CELL_WIDTH, row * CELL_HEIGHT);
            out = putCell(out, cell.top, cell.bottom);
        }
        out = put(out, ROW_END);
    }
    return {FRAME, size_t(out - FRAME)};
}

// Anything still waiting in the stream goes out first, so that with a stream
// buffer that holds a whole frame the frame reaches the terminal in one write.
void printFrame() {
    std::string_view frame = encodeFrame();
    std::fflush(stdout);
    std::fwrite(frame.data(), 1, frame.size(), stdout);
    std::fflush(stdout);
}
