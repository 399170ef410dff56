// The screen of a terminal emulator as the end-to-end tests read it: cells
// with their colours, parsed from the SGR sequences of a tmux capture.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// A palette index, or DEFAULT_COLOUR for the terminal's own colour.
constexpr int DEFAULT_COLOUR = -1;

// The index of the xterm 256-colour palette that shows this RGB colour: its
// 6 x 6 x 6 cube (levels 0, 95, 135, 175, 215, 255) or its grey ramp
// (8 + 10 k), the colours the game uses; for any other colour a value that
// equals no index.
int paletteIndexOfRgb(int r, int g, int b);

// The upper half block U+2580 in UTF-8, the character of a two-colour cell.
constexpr const char* UPPER_HALF_BLOCK = "\xe2\x96\x80";

// One character cell as the emulator holds it. The game's cells are the
// upper half block (upper half = foreground, lower half = background) or a
// space (both halves the background).
struct Cell {
    std::string ch = " ";
    int fg = DEFAULT_COLOUR;
    int bg = DEFAULT_COLOUR;
    int upper() const;
    int lower() const;
};

struct Screen {
    std::vector<std::vector<Cell>> rows;
    const Cell& at(int row, int col) const;
    // The characters of a row, colours dropped, trailing blanks kept.
    std::string text(int row) const;
    // Where an ASCII text first stands on the screen, as (row, column).
    std::optional<std::pair<int, int>> find(const std::string& ascii) const;
    // Every row's characters, one a line, trailing blanks dropped: what the
    // screen shows, for failure messages.
    std::string shown() const;
    // Every row as "upper/lower" palette pairs: for failure messages.
    std::string describe(int row0 = 0, int row1 = 29, int col0 = 0, int col1 = 79) const;
};

// Turns "capture-pane -p -e -N" output into cells. Colour changes carry over
// from cell to cell and line to line, as tmux writes them.
Screen parseCapture(const std::string& capture, int width = 80);

} // namespace e2e
