// The terminal's mode: taken at the start, given back at the end, at every
// ending signal and while the game is stopped, and taken again on resuming.
// The keyboard's side is in keys.h.
#pragma once

#include "host/keys.h"

#include <cstdint>

// At the game's end it reads and drops input until none has come for
// INPUT_QUIET_MS, for SWALLOW_MS at most: the rest of a paste, however long,
// goes with the game, and a key held down cannot keep it from ending.
constexpr int64_t INPUT_QUIET_MS = 50;
constexpr int64_t SWALLOW_MS = 2000;

// Saves the terminal's attributes, turns echo and line editing off (reads
// wait at most 0.1 s, Ctrl-C and Ctrl-Z keep working) and output processing
// with newline to CR LF on, hides the cursor and clears the screen. From here
// on, with the handlers of signals.h caught, Ctrl-C, SIGTERM, SIGHUP and
// SIGQUIT hand the terminal back before they end the game, Ctrl-Z hands it
// back while the game is stopped, and resuming takes it back. Handing the
// terminal back drops the input still waiting, so that no key meant for the
// game reaches the shell, and never waits long for a terminal that takes no
// output.
void tui_init();
// Gives the saved attributes back exactly (only if there were any to save),
// drops the input, then resets colours and shows the cursor, as far as the
// terminal takes those bytes within a short while, even while the player has
// stopped its output with Ctrl-S. The first time, at the game's end, it goes
// on reading and dropping what is still being typed or pasted (see
// INPUT_QUIET_MS) before it gives anything back: the rest of a paste that
// quit the game never reaches the shell. Safe to run any number of times.
void tui_restore();

// For the signal handlers: each is safe in one, and does nothing unless the
// game has the terminal, in the front. Handing back drops the rest of the
// frame on its way and the input waiting, gives the attributes back and shows
// the cursor.
// At an ending signal: hands the terminal back after swallowing what is still
// coming, as tui_restore does.
void handBackAtEndingSignal();
// At a stop (Ctrl-Z): hands it back at once, swallowing nothing; the keys
// typed before the stop are dropped.
void handBackAtStop();
// At a resume: the game's mode again, cursor hidden, the keys typed while
// the game was stopped (the shell's) dropped.
void takeBackAtResume();
