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

constexpr int32_t BLACK = 16; // near-black greys, and halves with no pixel in the picture

constexpr std::string_view FOREGROUND = "\x1b[38;5;";
constexpr std::string_view BACKGROUND = "\x1b[48;5;";
constexpr std::string_view COLOUR_END = "m";
constexpr std::string_view SPACE = " ";
constexpr std::string_view UPPER_HALF_BLOCK = "\xe2\x96\x80"; // U+2580 in UTF-8

// The colour sequences of a cell for each palette index, written out ahead:
// the one-colour cell "\e[48;5;Nm " and the two pieces of a two-colour cell,
// "\e[38;5;Nm" (its upper half) and "\e[48;5;Nm" with U+2580 (its lower half).
// A piece is copied as the 16 bytes of its slot, and the frame goes on behind
// its real length: a copy of a fixed size is a few moves where one of the
// piece's own length is a call for every piece, which shows plainly in the
// time a frame takes to encode (BM_Encode in zephyr_bench;
// bench/callgrind_frame.sh level counts the instructions).
struct Piece {
    char bytes[16];
    uint8_t length;
};

// The sequence, the index in decimal, "m", then what follows the colour.
consteval Piece makePiece(std::string_view sequence, int32_t index, std::string_view after) {
    Piece piece{};
    auto add = [&piece](std::string_view text) {
        for (char c : text) piece.bytes[piece.length++] = c;
    };
    const char digits[3] = {char('0' + index / 100), char('0' + index / 10 % 10),
                            char('0' + index % 10)};
    add(sequence);
    add({digits + (index < 10 ? 2 : index < 100 ? 1 : 0), digits + 3});
    add(COLOUR_END);
    add(after);
    return piece;
}

consteval std::array<Piece, 256> makePieces(std::string_view sequence, std::string_view after) {
    std::array<Piece, 256> pieces{};
    for (int32_t i = 0; i < 256; i++) pieces[i] = makePiece(sequence, i, after);
    return pieces;
}

constexpr auto ONE_COLOUR = makePieces(BACKGROUND, SPACE);
constexpr auto UPPER = makePieces(FOREGROUND, "");
constexpr auto LOWER = makePieces(BACKGROUND, UPPER_HALF_BLOCK);
constexpr size_t PIECE_SLOT = sizeof(Piece::bytes);

// Every index to256 gives lies in 16..255, so no cell is longer than this,
// and no frame longer than FRAME_BYTES_MAX: the buffer cannot overrun.
constexpr size_t LONGEST_CELL = UPPER[255].length + LOWER[255].length;
static_assert(LONGEST_CELL >= ONE_COLOUR[255].length && LOWER[255].length <= PIECE_SLOT);
static_assert(FRAME_BYTES_MAX ==
              CURSOR_HOME.size() + GRID_ROWS * (GRID_COLUMNS * LONGEST_CELL + ROW_END.size()));

// Room for the longest frame, and for the slot that the last piece's copy
// writes beyond its own bytes.
static_assert(FRAME_BUFFER_BYTES >= FRAME_BYTES_MAX + PIECE_SLOT);
char g_frame[FRAME_BUFFER_BYTES];

char* put(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

char* putPiece(char* out, const Piece& piece) {
    std::memcpy(out, piece.bytes, PIECE_SLOT);
    return out + piece.length;
}

char* putCell(char* out, int32_t top, int32_t bottom) {
    if (top == bottom) return putPiece(out, ONE_COLOUR[bottom]);
    return putPiece(putPiece(out, UPPER[top]), LOWER[bottom]);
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

// The palette index of the colour looked up last. Neighbouring halves are
// mostly of one colour, the background above all, so most look-ups repeat it
// and to256 runs far less often: it pays on the level's frame
// (bench/callgrind_frame.sh level, BM_Encode/level) and costs a little on the
// longest frame, all of whose colours change (BM_EncodeLongestFrame).
struct Palette {
    uint32_t rgb = UINT32_MAX; // no colour yet: a colour's key is below 2^24
    int32_t index = BLACK;
    int32_t indexOf(int32_t r, int32_t g, int32_t b) {
        uint32_t key = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
        if (key != rgb) rgb = key, index = to256(r, g, b);
        return index;
    }
    int32_t indexOf(Average colour) { return indexOf(colour.r, colour.g, colour.b); }
};

// Whether the whole cell at (x, y) lies inside the picture and all its 4 x 8
// pixels are alike, as most cells of a picture are: such a cell needs no
// averages. Compares the cell a pixel row at a time, as two 8-byte words, with
// two of its first pixel, and stops at the first row that differs. The test
// saves much of the level's encoding, and words do a little better than a
// memcmp of each row (bench/callgrind_frame.sh level, BM_Encode/level).
bool isOneColourCell(Picture picture, int32_t x, int32_t y) {
    if (x + CELL_WIDTH > picture.width || y + CELL_HEIGHT > picture.height) return false;
    static_assert(CELL_WIDTH * 4 == 2 * sizeof(uint64_t));
    const uint8_t* row = &FB[(x + y * picture.width) * 4];
    uint32_t first;
    std::memcpy(&first, row, sizeof first);
    const uint64_t twoFirst = uint64_t(first) << 32 | first;
    for (int32_t i = 0; i < CELL_HEIGHT; i++, row += picture.width * 4) {
        uint64_t left, right;
        std::memcpy(&left, row, sizeof left);
        std::memcpy(&right, row + sizeof left, sizeof right);
        if (left != twoFirst || right != twoFirst) return false;
    }
    return true;
}

// Whether the 80 cells from pixel row y are all of one colour, as most rows of
// a picture are: the band's first pixel row has every pixel like its right
// neighbour, and every other pixel row is like the first. Such a row is
// written without looking at its cells one by one, which saves a good part
// of encoding the level's frame and more of the menu's, mostly background
// (bench/callgrind_frame.sh level, BM_Encode/menu); the longest frame, where
// no row is of one colour, pays for the test in vain (BM_EncodeLongestFrame).
bool isOneColourRow(Picture picture, int32_t y) {
    if (picture.width != GRID_COLUMNS * CELL_WIDTH || y + CELL_HEIGHT > picture.height)
        return false;
    const size_t rowBytes = size_t(picture.width) * 4;
    const uint8_t* first = &FB[y * rowBytes];
    if (std::memcmp(first, first + 4, rowBytes - 4) != 0) return false;
    for (int32_t i = 1; i < CELL_HEIGHT; i++)
        if (std::memcmp(first + i * rowBytes, first, rowBytes) != 0) return false;
    return true;
}

// The palette indices of the two halves of the cell at (x, y).
struct CellColours {
    int32_t top, bottom;
};

CellColours cellColours(Picture picture, int32_t x, int32_t y, Palette& palette) {
    if (isOneColourCell(picture, x, y)) {
        const uint8_t* pixel = &FB[(x + y * picture.width) * 4];
        int32_t index = palette.indexOf(pixel[0], pixel[1], pixel[2]);
        return {index, index};
    }
    Average upper = halfAverage(picture, x, y);
    Average lower = halfAverage(picture, x, y + HALF_HEIGHT);
    int32_t top = upper.any ? palette.indexOf(upper) : BLACK;
    // A lower half outside the picture, or of the upper half's colour, repeats it.
    int32_t bottom = !lower.any || lower == upper ? top : palette.indexOf(lower);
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

std::string_view encodeFrameInto(char (&frame)[FRAME_BUFFER_BYTES]) {
    const Picture picture = {fbUsedWidth(), fbUsedHeight()};
    Palette palette;
    char* out = put(frame, CURSOR_HOME);
    for (int32_t row = 0; row < GRID_ROWS; row++) {
        int32_t y = row * CELL_HEIGHT;
        if (isOneColourRow(picture, y)) {
            const uint8_t* pixel = &FB[y * picture.width * 4];
            const Piece& cell = ONE_COLOUR[palette.indexOf(pixel[0], pixel[1], pixel[2])];
            for (int32_t column = 0; column < GRID_COLUMNS; column++) out = putPiece(out, cell);
        } else {
            for (int32_t column = 0; column < GRID_COLUMNS; column++) {
                CellColours cell = cellColours(picture, column * CELL_WIDTH, y, palette);
                out = putCell(out, cell.top, cell.bottom);
            }
        }
        out = put(out, ROW_END);
    }
    return {frame, size_t(out - frame)};
}

std::string_view encodeFrame() {
    return encodeFrameInto(g_frame);
}

// Anything still waiting in the stream goes out first, so that with a stream
// buffer that holds a whole frame the frame reaches the terminal in one write.
void printFrame() {
    std::string_view frame = encodeFrame();
    std::fflush(stdout);
    std::fwrite(frame.data(), 1, frame.size(), stdout);
    std::fflush(stdout);
}
