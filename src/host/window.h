// The window the game draws in: its size, the note that it changed, and the
// message that stands in for the picture while the window is too small.
#pragma once

#include <cstdint>
#include <string_view>

// A window's size in character cells; 0 x 0 when it cannot be known.
struct WindowSize {
    int32_t columns, lines;
    bool operator==(const WindowSize&) const = default;
};

// The picture is 80 x 30 cells, and the cursor ends on the line below it.
constexpr WindowSize WINDOW_NEEDED{80, 31};

// The size of the terminal on standard output, or 0 x 0 when it is not a
// terminal or does not say.
WindowSize queryWindowSize();
bool sizeKnown(WindowSize size);
// Known and too small for the picture: the game pauses.
bool tooSmall(WindowSize size);

// What the screen needs when the window goes from one size to the next.
enum class WindowChange {
    None,    // the picture goes on, or the message already stands
    Clear,   // the window is big enough again, or grew: clear it once
    Message, // too small, at a size the message was not written for
};
WindowChange windowChange(WindowSize was, WindowSize now);

// The bytes that show the too-small message: colours reset, the screen
// cleared, the cursor home, then the message's lines joined by "\r\n" with
// nothing after the last, so that nothing scrolls. The lines are wrapped to
// the window's columns and never more than its lines; they give the size the
// game needs and the size the window has, and that q quits. The bytes stay
// valid until the next call.
std::string_view tooSmallScreen(int32_t columns, int32_t lines);

// Starts watching the window: SIGWINCH from now on only notes that the size
// changed, and the next followWindow asks for the size afresh.
void watchWindow();
// SIGWINCH came: the size may have changed. Safe in a signal handler.
void noteResize();
// Notes that the screen was written over (the game was stopped and resumed,
// and the shell had the terminal): the next followWindow writes the message
// again, or clears the screen once. Safe in a signal handler.
void windowRepaint();
// Once a frame, before the update: acts on a changed size, queuing the
// message or a screen clear for the output behind whatever is still going
// out; when there is no room yet, the next frame tries again.
void followWindow();
// Whether the window, at the size followWindow last found, is too small for
// the picture: the game is paused then, whether or not the message has gone
// out yet.
bool windowTooSmall();
