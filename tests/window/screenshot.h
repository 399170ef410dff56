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

// Where the cells of a terminal's text stand in its window: the grid starts
// at the window's top left, each cell width x height pixels.
struct CellGeometry {
    int width, height;
};

// The colours the cells show, read as the game's half-block cells: each half
// sampled at a few points inside it, away from its edges, and the points'
// colour taken back through the 256-colour palette. A half whose points
// differ, or whose colour is in no palette, reads as a colour no palette
// index has.
e2e::Screen cellsOf(const Screenshot& shot, CellGeometry cell, int columns, int lines);

// Whether every pixel of the cell has the same colour.
bool oneColourCell(const Screenshot& shot, CellGeometry cell, int row, int col);

// Whether the two cells' pixels are all the same.
bool sameCellPixels(const Screenshot& shot, CellGeometry cell, int row0, int col0, int row1,
                    int col1);

} // namespace window
