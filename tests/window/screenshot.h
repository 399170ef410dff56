// A window's pixels as a screenshot tool leaves them, and the terminal cells
// they show.
#pragma once

#include "e2e/screen.h"

#include <optional>
#include <string_view>
#include <vector>

namespace window {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels; // row by row from the top left
    Rgb at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads an X window dump (what xwd writes) of a true-colour window, 24 or
// 32 bits a pixel; nothing for anything else.
std::optional<Screenshot> parseXwd(std::string_view bytes);

// The colour a terminal shows for a palette index, for the indices the game
// sends (16 to 255).
using Palette = Rgb (*)(int index);

// xterm's 256-colour palette: the 6 x 6 x 6 cube of levels 0, 95, 135, 175,
// 215 and 255, and the grey ramp 8 + 10 k.
Rgb xtermPalette(int index);

// The index from 16 to 255 that the palette shows in this colour; for a
// colour it has for none, a value that equals no index.
int paletteIndexOf(Palette palette, Rgb colour);

// Where the cells of a terminal's text stand in its window: each cell width
// x height pixels, the grid inset by padding pixels from every edge of the
// window, and the window slack pixels wider and taller still, on its right
// and at its bottom.
struct CellGeometry {
    int width, height, padding = 0, slack = 0;
    // The window's size for so many cells.
    int windowWidth(int columns) const { return 2 * padding + slack + columns * width; }
    int windowHeight(int lines) const { return 2 * padding + slack + lines * height; }
};

// The colours the cells show, read as the game's half-block cells: each half
// sampled at a few points inside it, away from its edges, and the points'
// colour taken back through the terminal's palette. A half whose points
// differ, or whose colour is in no palette, reads as a colour no palette
// index has.
e2e::Screen cellsOf(const Screenshot& shot, CellGeometry cell, Palette palette, int columns,
                    int lines);

// Whether every pixel of the cell has the same colour.
bool oneColourCell(const Screenshot& shot, CellGeometry cell, int row, int col);

// Whether the two cells' pixels are all the same.
bool sameCellPixels(const Screenshot& shot, CellGeometry cell, int row0, int col0, int row1,
                    int col1);

} // namespace window
