#include "host/window.h"

#include "host/frame_output.h"
#include "host/terminal_codes.h"
#include "host/too_small_message.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace {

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

// The size of the terminal on standard output, or 0 x 0 when it is not a
// terminal or does not say.
WindowSize queryWindowSize() {
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {0, 0};
    if (size.ws_col == 0 || size.ws_row == 0) return {0, 0};
    return {size.ws_col, size.ws_row};
}

bool sizeKnown(WindowSize size) {
    return size.columns > 0 && size.lines > 0;
}

// The screen as it must be made again at a size, whatever it showed before.
WindowChange changeToRedraw(WindowSize now) {
    if (tooSmall(now)) return WindowChange::Message;
    return sizeKnown(now) ? WindowChange::Clear : WindowChange::None;
}

// Queues, behind whatever is still going out, what the screen needs for the
// change; false when the output has no room for it yet.
bool showChange(WindowChange change, WindowSize now) {
    switch (change) {
    case WindowChange::Message:
        return queueOutput(tooSmallMessage(now.columns, now.lines));
    case WindowChange::Clear:
        return queueOutput(CLEAR_SCREEN);
    case WindowChange::None:
        return true;
    }
    return true;
}

} // namespace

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

void watchWindow() {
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
    if (showChange(lost ? changeToRedraw(g_size) : windowChange(g_shown, g_size), g_size)) {
        g_shown = g_size;
    } else { // a terminal that takes nothing: the next frame tries again
        if (lost) g_screenLost = true;
        g_resized = true;
    }
}

bool windowTooSmall() {
    return tooSmall(g_size);
}
