// The terminal: raw mode in and out, the keyboard read each frame, and the
// signals that must never leave the terminal in the game's mode.
#pragma once

#include <cstdint>

// How far an arrow key moves the pointer, in screen pixels.
constexpr int32_t POINTER_STEP = 8;

// Saves the terminal's attributes, turns echo and line editing off (reads
// wait at most 0.1 s, Ctrl-C and Ctrl-Z keep working), hides the cursor and
// clears the screen. From here on Ctrl-C, SIGTERM, SIGHUP and SIGQUIT give the
// terminal back before they end the game, Ctrl-Z gives it back while the game
// is stopped, and resuming takes it again. Giving the terminal back drops the
// input still waiting, so that no key meant for the game reaches the shell,
// and never waits long for a terminal that takes no output.
void tui_init();
// Gives the saved attributes back (only if there were any to save), drops the
// input still waiting, then resets colours and shows the cursor, as far as the
// terminal takes those bytes within a short while. Safe to run any number of
// times.
void tui_restore();
// Reads every byte waiting on standard input, without waiting for more, and
// turns it into key flags, pointer moves, a click or the end of the game. An
// escape sequence cut by the end of one read is completed from the next.
void pollInput();
// Handles one buffer of input bytes; false when they asked to quit.
bool feedInput(const uint8_t* bytes, int32_t n);
