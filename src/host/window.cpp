#include "host/window.h"

#include "host/frame_output.h"
#include "host/terminal_codes.h"
#include "host/too_small_message.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace {

// ---- The window's size, as the frame loop last acted on it -----------------

WindowSize g_shown = {0, 0};
// The size the frame loop last asked for: what pauses the game.
WindowSize g_size = {0, 0};
// The notes the signal handlers make, as counts: of resizes (SIGWINCH) and of
// the times something else wrote over the screen (the shell, while the game
// was stopped), which is then drawn afresh. A note only adds one, wrapping
// round as unsigned; the frame loop acts on a count that differs from the one
// it last acted on, so a note that comes while it acts is never lost. They
// are of the one type that is safe to share with a handler on every processor.
volatile std::sig_atomic_t g_resizes = 0;
volatile std::sig_atomic_t g_repaints = 0;
// The counts the frame loop last acted on, and whether it asked for the size
// since watchWindow: the first frame asks in any case.
std::sig_atomic_t g_resizesSeen = 0;
std::sig_atomic_t g_repaintsSeen = 0;
bool g_asked = false;

void addOne(volatile std::sig_atomic_t& count) {
    count = std::sig_atomic_t(unsigned(count) + 1u);
}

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
    g_asked = false;
    g_resizesSeen = g_resizes;
    g_repaintsSeen = g_repaints;
}

void noteResize() {
    addOne(g_resizes);
}

void windowRepaint() {
    addOne(g_repaints);
}

void followWindow() {
    const std::sig_atomic_t resizes = g_resizes;
    const std::sig_atomic_t repaints = g_repaints;
    const bool lost = repaints != g_repaintsSeen;
    if (g_asked && resizes == g_resizesSeen && !lost) return;
    g_size = queryWindowSize();
    // A terminal that takes nothing: the next frame tries again.
    if (!showChange(lost ? changeToRedraw(g_size) : windowChange(g_shown, g_size), g_size)) return;
    g_shown = g_size;
    g_asked = true;
    g_resizesSeen = resizes;
    g_repaintsSeen = repaints;
}

bool windowTooSmall() {
    return tooSmall(g_size);
}
