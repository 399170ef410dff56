/*
 * Turns a terminal capture, text with colour sequences in it, into rows of cells that can be
 * looked up, searched and printed. parseCapture gives each line to parseLine with one shared Pen,
 * so colours set on one line carry over to the next until a sequence changes them. Escape
 * sequences only move the pen or are skipped; every other character becomes a cell in the pen's
 * colours. The Screen methods then only read the finished rows.
 */
#include "e2e/screen.h"

#include <cstdlib>
#include <sstream>

namespace e2e {

namespace {

// ---- SGR parsing for the capture --------------------------------------------

struct Pen {
    int fg = DEFAULT_COLOUR;
    int bg = DEFAULT_COLOUR;
    // Kept apart from the colours and applied when a cell is made, so a colour set while reversed
    // is still right after 27 ends the reversal.
    bool reverse = false;
};

// Reads an extended colour (5;n or 2;r;g;b) that starts at params[i + 1];
// advances i past it.
int extendedColour(const std::vector<int>& params, size_t& i) {
    // Leaves i on the last parameter used, as the caller's loop steps on from there: 38;5;208 with
    // i at 0 returns 208 and leaves i at 2.
    if (i + 2 < params.size() && params[i + 1] == 5) {
        i += 2;
        return params[i];
    }
    if (i + 4 < params.size() && params[i + 1] == 2) {
        i += 4;
        return paletteIndexOfRgb(params[i - 2], params[i - 1], params[i]);
    }
    // Cut short or of an unknown kind: where the next attribute starts cannot be told, so the rest
    // is dropped.
    i = params.size();
    return DEFAULT_COLOUR;
}

void applySgr(Pen& pen, const std::string& body) {
    std::vector<int> params;
    std::string field;
    // The added semicolon closes the last field. An empty body thus gives a single 0, which resets
    // the pen, as a bare ESC [ m does.
    for (char c : body + ";") {
        if (c == ';' || c == ':') {
            params.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
            field.clear();
        } else {
            field += c;
        }
    }
    for (size_t i = 0; i < params.size(); i++) {
        int p = params[i];
        if (p == 0)
            pen = Pen{};
        else if (p == 7)
            pen.reverse = true;
        else if (p == 27)
            pen.reverse = false;
        else if (p >= 30 && p <= 37)
            pen.fg = p - 30;
        else if (p >= 90 && p <= 97)
            pen.fg = p - 90 + 8;
        else if (p == 39)
            pen.fg = DEFAULT_COLOUR;
        else if (p >= 40 && p <= 47)
            pen.bg = p - 40;
        else if (p >= 100 && p <= 107)
            pen.bg = p - 100 + 8;
        else if (p == 49)
            pen.bg = DEFAULT_COLOUR;
        else if (p == 38)
            pen.fg = extendedColour(params, i);
        else if (p == 48)
            pen.bg = extendedColour(params, i);
    }
}

// A stray continuation byte counts as 1, so the caller always moves forward.
size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Skips an escape sequence that starts at line[i] (ESC); applies it when it
// sets colours. Returns the index after it.
size_t escapeSequence(const std::string& line, size_t i, Pen& pen) {
    // A sequence cut off by the line's end uses up the rest of the line and changes no colours.
    if (i + 1 >= line.size()) return line.size();
    if (line[i + 1] != '[') return i + 2;
    size_t end = i + 2;
    while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7e)) end++;
    if (end >= line.size()) return line.size();
    if (line[end] == 'm') applySgr(pen, line.substr(i + 2, end - i - 2));
    return end + 1;
}

std::vector<Cell> parseLine(const std::string& line, Pen& pen, int width) {
    std::vector<Cell> cells;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '\x1b') {
            i = escapeSequence(line, i, pen);
            continue;
        }
        size_t n = utf8Length((unsigned char)line[i]);
        Cell cell;
        cell.ch = line.substr(i, n);
        cell.fg = pen.reverse ? pen.bg : pen.fg;
        cell.bg = pen.reverse ? pen.fg : pen.bg;
        cells.push_back(cell);
        i += n;
    }
    // Pads a short line with default cells and cuts a long one. Each character takes one cell,
    // however wide a terminal would draw it.
    cells.resize(size_t(width));
    return cells;
}

} // namespace

// Only exact matches count. In the 6 x 6 x 6 cube, 95, 135, 175 is i = 36 + 12 + 3 = 51 and gives
// 67; the grey 18, 18, 18 gives 233. The first 16 colours are never returned.
int paletteIndexOfRgb(int r, int g, int b) {
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int i = 0; i < 216; i++)
        if (levels[i / 36] == r && levels[i / 6 % 6] == g && levels[i % 6] == b) return 16 + i;
    for (int i = 0; i < 24; i++)
        if (r == g && g == b && r == 8 + 10 * i) return 232 + i;
    return 1000000 + (r << 16 | g << 8 | b); // no palette colour: never equals one
}

// The half block paints its upper half in the foreground over the background; with any other
// character both halves count as background.
int Cell::upper() const {
    return ch == UPPER_HALF_BLOCK ? fg : bg;
}
int Cell::lower() const {
    return bg;
}

const Cell& Screen::at(int row, int col) const {
    // Static, because a reference to it is returned; its -2 equals no palette index.
    static const Cell outside{"", -2, -2};
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= int(rows[size_t(row)].size()))
        return outside;
    return rows[size_t(row)][size_t(col)];
}

std::string Screen::text(int row) const {
    std::string line;
    if (row < 0 || row >= int(rows.size())) return line;
    for (const Cell& cell : rows[size_t(row)]) line += cell.ch.empty() ? " " : cell.ch;
    return line;
}

std::string Screen::shown() const {
    std::string all;
    for (int row = 0; row < int(rows.size()); row++) {
        std::string line = text(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        all += line + "\n";
    }
    return all;
}

// Compares one byte with one cell, hence ASCII only, and a match cannot run on into the next row.
// The topmost match wins, then the leftmost.
std::optional<std::pair<int, int>> Screen::find(const std::string& ascii) const {
    for (size_t row = 0; row < rows.size(); row++) {
        // Written as a sum, since subtracting a longer text's size from the row's would wrap
        // around.
        for (size_t col = 0; col + ascii.size() <= rows[row].size(); col++) {
            size_t i = 0;
            while (i < ascii.size() && rows[row][col + i].ch == std::string(1, ascii[i])) i++;
            if (i == ascii.size()) return std::pair<int, int>{int(row), int(col)};
        }
    }
    return std::nullopt;
}

// Both ends of each range are included; positions outside the screen print as -2/-2.
std::string Screen::describe(int row0, int row1, int col0, int col1) const {
    std::ostringstream text;
    for (int row = row0; row <= row1; row++) {
        text << "row " << row << ":";
        for (int col = col0; col <= col1; col++)
            text << " " << at(row, col).upper() << "/" << at(row, col).lower();
        text << "\n";
    }
    return text.str();
}

// An empty line still gives a full row of default cells, while a line end closing the capture adds
// no row.
Screen parseCapture(const std::string& capture, int width) {
    Screen screen;
    Pen pen;
    std::stringstream in(capture);
    std::string line;
    while (std::getline(in, line)) screen.rows.push_back(parseLine(line, pen, width));
    return screen;
}

} // namespace e2e
