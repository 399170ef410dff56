#include "host/window.h"

#include "host/frame_output.h"
#include "host/signals.h"
#include "host/terminal_codes.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

Layout LAYOUT;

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

// ---- The window's size, as the frame loop last acted on it -----------------

WindowSize g_shown = {0, 0};
// The size the frame loop last asked for: what pauses the game.
WindowSize g_size = {0, 0};
// Set by SIGWINCH, taken by the frame loop; set at start so that the first
// frame asks.
std::atomic<bool> g_resized = true;
static_assert(std::atomic<bool>::is_always_lock_free, "the SIGWINCH handler sets it");

// Set when something else wrote over the screen: it is drawn afresh.
std::atomic<bool> g_screenLost = false;

// The screen as it must be made again at a size, whatever it showed before.
WindowChange redrawAt(WindowSize now) {
    if (tooSmall(now)) return WindowChange::Message;
    return sizeKnown(now) ? WindowChange::Clear : WindowChange::None;
}

// Queues, behind whatever is still going out, what the screen needs for the
// change; false when the output has no room for it yet.
bool showChange(WindowChange change, WindowSize now) {
    switch (change) {
    case WindowChange::Message:
        return queueOutput(tooSmallScreen(now.columns, now.lines));
    case WindowChange::Clear:
        return queueOutput(CLEAR_SCREEN);
    case WindowChange::None:
        return true;
    }
    return true;
}

} // namespace

WindowSize queryWindowSize() {
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {0, 0};
    if (size.ws_col == 0 || size.ws_row == 0) return {0, 0};
    return {size.ws_col, size.ws_row};
}

bool sizeKnown(WindowSize size) {
    return size.columns > 0 && size.lines > 0;
}

bool tooSmall(WindowSize size) {
    return sizeKnown(size) &&
           (size.columns < WINDOW_NEEDED.columns || size.lines < WINDOW_NEEDED.lines);
}

WindowChange windowChange(WindowSize was, WindowSize now) {
    if (tooSmall(now)) return now == was ? WindowChange::None : WindowChange::Message;
    if (tooSmall(was)) return WindowChange::Clear;
    if (!sizeKnown(was) || !sizeKnown(now)) return WindowChange::None;
    bool grew = now.columns > was.columns || now.lines > was.lines;
    return grew ? WindowChange::Clear : WindowChange::None;
}

std::string_view tooSmallScreen(int32_t columns, int32_t lines) {
    char text[MESSAGE_TEXT_MAX];
    for (const char* form : MESSAGE_FORMS)
        if (layOut(LAYOUT, formMessage(text, form, columns, lines), columns, lines)) break;
    return {LAYOUT.bytes, LAYOUT.length};
}

void watchWindow() {
    catchResize();
    g_shown = g_size = {0, 0};
    g_resized = true;
    g_screenLost = false;
}

void noteResize() {
    g_resized = true;
}

void windowRepaint() {
    g_screenLost = true;
    g_resized = true;
}

void followWindow() {
    if (!g_resized.exchange(false)) return;
    g_size = queryWindowSize();
    bool lost = g_screenLost.exchange(false);
    if (showChange(lost ? redrawAt(g_size) : windowChange(g_shown, g_size), g_size)) {
        g_shown = g_size;
    } else { // a terminal that takes nothing: the next frame tries again
        if (lost) g_screenLost = true;
        g_resized = true;
    }
}

bool windowTooSmall() {
    return tooSmall(g_size);
}
