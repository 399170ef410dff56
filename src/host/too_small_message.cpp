#include "host/too_small_message.h"

#include "host/terminal_codes.h"
#include "host/window_size.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view LINE_BREAK = "\r\n";

// The message, longest first: the first that fits the window is shown, and
// in a window too small for any the last is cut to the window's lines. Each
// "\n" starts a line of its own; the numbers are the size needed, then the
// window's, as columns x lines.
constexpr const char* MESSAGE_FORMS[] = {
    ("This window is too small for Zephyr Outpost.\n"
     "It needs %dx%d (columns x lines); this one is %dx%d.\n"
     "The game is paused until the window is larger.\n"
     "Press q to quit."),
    ("Window too small: needs %dx%d, has %dx%d.\n"
     "Paused. Press q to quit."),
    "Needs %dx%d, has %dx%d. q quits.",
};

// The longest form with four five-digit numbers, and room for a line break
// after every character of it: a window one column wide.
constexpr size_t MESSAGE_TEXT_MAX = 256;
constexpr size_t SCREEN_BYTES_MAX = RESET_CLEAR_HOME.size() + MESSAGE_TEXT_MAX * 3;

// Text laid into a window's lines, word by word; a word wider than the window
// is split. Once the lines are used up, the rest is cut.
struct Layout {
    char bytes[SCREEN_BYTES_MAX];
    size_t length;
    int32_t width, maxLines;
    int32_t lines;  // lines begun
    int32_t column; // characters on the last line
    bool cut;
};

Layout g_layout;

void put(Layout& layout, std::string_view text) {
    if (text.size() > sizeof layout.bytes - layout.length) {
        layout.cut = true;
        return;
    }
    for (char c : text) layout.bytes[layout.length++] = c;
}

void startLine(Layout& layout) {
    if (layout.lines == layout.maxLines) {
        layout.cut = true;
        return;
    }
    if (layout.lines > 0) put(layout, LINE_BREAK);
    layout.lines++;
    layout.column = 0;
}

void putWord(Layout& layout, std::string_view word) {
    size_t room = size_t(layout.width - layout.column);
    if (layout.column > 0 && word.size() + 1 <= room) {
        put(layout, " ");
        put(layout, word);
        layout.column += int32_t(word.size()) + 1;
        return;
    }
    if (layout.column > 0) startLine(layout);
    while (!layout.cut) {
        std::string_view piece = word.substr(0, size_t(layout.width));
        put(layout, piece);
        layout.column = int32_t(piece.size());
        word.remove_prefix(piece.size());
        if (word.empty()) return;
        startLine(layout);
    }
}

// Lays the text out after the fixed start; false when it did not all fit.
bool layOut(Layout& layout, std::string_view text, int32_t columns, int32_t lines) {
    layout.length = 0;
    layout.width = columns;
    layout.maxLines = lines;
    layout.lines = 0;
    layout.column = 0;
    layout.cut = columns <= 0 || lines <= 0;
    put(layout, RESET_CLEAR_HOME);
    while (!text.empty() && !layout.cut) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        startLine(layout);
        while (!line.empty() && !layout.cut) {
            size_t space = line.find(' ');
            if (space != 0) putWord(layout, line.substr(0, space));
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
        }
    }
    return !layout.cut;
}

std::string_view formMessage(char (&text)[MESSAGE_TEXT_MAX], const char* form, int32_t columns,
                             int32_t lines) {
    int n = std::snprintf(text, sizeof text, form, int(WINDOW_NEEDED.columns),
                          int(WINDOW_NEEDED.lines), int(columns), int(lines));
    return {text, n < 0 ? 0 : std::min(size_t(n), sizeof text - 1)};
}

} // namespace

std::string_view tooSmallMessage(int32_t columns, int32_t lines) {
    char text[MESSAGE_TEXT_MAX];
    for (const char* form : MESSAGE_FORMS)
        if (layOut(g_layout, formMessage(text, form, columns, lines), columns, lines)) break;
    return {g_layout.bytes, g_layout.length};
}
