/*
 * Turns the bytes of an X window dump into an array of pixels, then reads terminal cells out of
 * that array. parseXwd checks the dump and fills a Screenshot, which the cell functions take with
 * a CellGeometry that says where each cell lies. cellsOf samples a few points per cell and maps
 * their colours back to palette indices; the two comparing functions look at whole cells, pixel by
 * pixel. A cell that is not wholly in the shot is left out or answered with false.
 */
#include "window/screenshot.h"

#include <array>
#include <bit>
#include <cstdint>

namespace window {

namespace {

// The header of an X window dump: 25 unsigned 32-bit fields, most
// significant byte first, of which these are read.
constexpr size_t HEADER_SIZE = 0, PIXMAP_FORMAT = 2, WIDTH = 4, HEIGHT = 5, PIXEL_BYTE_ORDER = 7,
                 BITS_PER_PIXEL = 11, BYTES_PER_LINE = 12, RED_MASK = 14, GREEN_MASK = 15,
                 BLUE_MASK = 16, COLOUR_COUNT = 19, FIELDS = 25;
constexpr uint32_t Z_PIXMAP = 2, LSB_FIRST = 0;
constexpr size_t COLOUR_ENTRY_BYTES = 12;

// The caller makes sure that four bytes follow `at`. The cast to uint8_t matters where char is
// signed: a byte of 0x80 or more would otherwise extend its sign over the bytes already gathered.
uint32_t bigEndian(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; i++) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// Gathers the bytes from the most significant down, so an LSB-first pixel is read backwards: 30 20
// 10 (hex) gives 0x102030.
uint32_t pixelValue(std::string_view bytes, size_t at, size_t size, bool lsbFirst) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; i++) {
        size_t byte = lsbFirst ? at + size - 1 - i : at + i;
        value = value << 8 | uint8_t(bytes[byte]);
    }
    return value;
}

// The mask's lowest set bit says how far to shift: 0x102030 under mask 0xff00 gives 0x2000, then
// 0x20. A zero mask is answered first, because countr_zero would give 32, and shifting a 32-bit
// value that far is undefined.
int channel(uint32_t value, uint32_t mask) {
    return mask == 0 ? 0 : int((value & mask) >> std::countr_zero(mask)) & 0xff;
}

// The top left pixel of a cell.
int cellX(CellGeometry cell, int col) {
    return cell.padding + col * cell.width;
}
int cellY(CellGeometry cell, int row) {
    return cell.padding + row * cell.height;
}

// Whether the cell lies wholly inside the shot.
bool inside(const Screenshot& shot, CellGeometry cell, int row, int col) {
    // The start of the next cell is this cell's exclusive end, so it may equal the shot's width or
    // height.
    return row >= 0 && col >= 0 && cellY(cell, row + 1) <= shot.height &&
           cellX(cell, col + 1) <= shot.width;
}

// One half of a cell, sampled a quarter and three quarters of the way
// across, in the middle of the half's height; every half of a cell of at
// least 4 x 8 pixels keeps these points a pixel inside its edges.
int halfColour(const Screenshot& shot, int x0, int y0, CellGeometry cell, Palette palette,
               bool lower) {
    // Differs from every palette index and from the values paletteIndexOf gives to unknown
    // colours.
    constexpr int MIXED = -4;
    // In a cell of 8 x 16 pixels the upper half is sampled at y 4 and the lower at y 12, both at x
    // 2 and 6.
    int y = y0 + (lower ? cell.height * 3 / 4 : cell.height / 4);
    int left = paletteIndexOf(palette, shot.at(x0 + cell.width / 4, y));
    int right = paletteIndexOf(palette, shot.at(x0 + cell.width * 3 / 4, y));
    return left == right ? left : MIXED;
}

} // namespace

// Expects 16 to 255. Index 196 is 180 into the cube, so its levels are 5, 0, 0 and its colour 255,
// 0, 0; index 232 starts the greys at 8 and 255 ends them at 238.
Rgb xtermPalette(int index) {
    constexpr int CUBE = 16, GREYS = 232;
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= GREYS) {
        int grey = 8 + 10 * (index - GREYS);
        return {grey, grey, grey};
    }
    int i = index - CUBE;
    return {levels[i / 36], levels[i / 6 % 6], levels[i % 6]};
}

int paletteIndexOf(Palette palette, Rgb colour) {
    for (int index = 16; index < 256; index++)
        if (palette(index) == colour) return index;
    // Packing the channels keeps two different unknown colours apart, so a half sampled across
    // both still reads as mixed.
    return 1000000 + (colour.r << 16 | colour.g << 8 | colour.b); // never an index
}

std::optional<Screenshot> parseXwd(std::string_view bytes) {
    if (bytes.size() < FIELDS * 4) return std::nullopt;
    std::array<uint32_t, FIELDS> field{};
    for (size_t i = 0; i < FIELDS; i++) field[i] = bigEndian(bytes, i * 4);
    size_t pixelBytes = field[BITS_PER_PIXEL] / 8;
    if (field[PIXMAP_FORMAT] != Z_PIXMAP || (pixelBytes != 3 && pixelBytes != 4))
        return std::nullopt;
    Screenshot shot;
    shot.width = int(field[WIDTH]);
    shot.height = int(field[HEIGHT]);
    // The pixels come after the header, whose stated size includes the window's name, and the
    // colour table: a header of 107 bytes and 256 colours put them at 107 + 3072 = 3179.
    size_t start = field[HEADER_SIZE] + field[COLOUR_COUNT] * COLOUR_ENTRY_BYTES;
    size_t line = field[BYTES_PER_LINE];
    // A line may be longer than its pixels, as X pads lines, so rows are stepped by `line` and not
    // by width times pixel size.
    if (line < size_t(shot.width) * pixelBytes || bytes.size() < start + line * size_t(shot.height))
        return std::nullopt;
    bool lsbFirst = field[PIXEL_BYTE_ORDER] == LSB_FIRST;
    shot.pixels.reserve(size_t(shot.width) * size_t(shot.height));
    for (size_t y = 0; y < size_t(shot.height); y++)
        for (size_t x = 0; x < size_t(shot.width); x++) {
            uint32_t value =
                pixelValue(bytes, start + y * line + x * pixelBytes, pixelBytes, lsbFirst);
            shot.pixels.push_back({channel(value, field[RED_MASK]),
                                   channel(value, field[GREEN_MASK]),
                                   channel(value, field[BLUE_MASK])});
        }
    return shot;
}

e2e::Screen cellsOf(const Screenshot& shot, CellGeometry cell, Palette palette, int columns,
                    int lines) {
    e2e::Screen screen;
    // The first row or column that does not fit ends the loop, so a small shot gives fewer rows or
    // cells than asked for.
    for (int row = 0; row < lines && inside(shot, cell, row, 0); row++) {
        screen.rows.emplace_back();
        for (int col = 0; col < columns && inside(shot, cell, row, col); col++) {
            int x0 = cellX(cell, col), y0 = cellY(cell, row);
            e2e::Cell seen;
            // The character is assumed, not recognised: a cell of text gets the half block too,
            // with whatever its sample points show.
            seen.ch = e2e::UPPER_HALF_BLOCK;
            seen.fg = halfColour(shot, x0, y0, cell, palette, false);
            seen.bg = halfColour(shot, x0, y0, cell, palette, true);
            screen.rows.back().push_back(seen);
        }
    }
    return screen;
}

bool oneColourCell(const Screenshot& shot, CellGeometry cell, int row, int col) {
    // Comparing the cell with itself can fail only when it is outside, so this is the bounds check
    // for the reads below.
    if (!sameCellPixels(shot, cell, row, col, row, col)) return false; // outside the shot
    Rgb first = shot.at(cellX(cell, col), cellY(cell, row));
    for (int y = 0; y < cell.height; y++)
        for (int x = 0; x < cell.width; x++)
            if (!(shot.at(cellX(cell, col) + x, cellY(cell, row) + y) == first)) return false;
    return true;
}

// False means either that the pixels differ or that one of the cells is not wholly in the shot.
bool sameCellPixels(const Screenshot& shot, CellGeometry cell, int row0, int col0, int row1,
                    int col1) {
    if (!inside(shot, cell, row0, col0) || !inside(shot, cell, row1, col1)) return false;
    for (int y = 0; y < cell.height; y++)
        for (int x = 0; x < cell.width; x++)
            if (!(shot.at(cellX(cell, col0) + x, cellY(cell, row0) + y) ==
                  shot.at(cellX(cell, col1) + x, cellY(cell, row1) + y)))
                return false;
    return true;
}

} // namespace window
