// The window the game draws in: its size, the note that it changed, and what
// the screen needs as it changes; the game pauses while it is too small.
#pragma once

#include "host/window_size.h"

// Known and too small for the picture: the game pauses.
bool tooSmall(WindowSize size);

// What the screen needs when the window goes from one size to the next.
enum class WindowChange {
    None,    // the picture goes on, or the message already stands
    Clear,   // the window is big enough again, or grew: clear it once
    Message, // too small, at a size the message was not written for
};
WindowChange windowChange(WindowSize was, WindowSize now);

// Starts watching the window: the next followWindow asks for the size, and
// after that only once SIGWINCH (caught by signals.h) noted a change.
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
