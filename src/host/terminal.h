// The terminal's mode: taken at the start, given back at the end, at every
// ending signal and while the game is stopped, and taken again on resuming.
// The keyboard's side is in keys.h.
#pragma once

#include "host/keys.h"

// Saves the terminal's attributes, turns echo and line editing off (reads
// wait at most 0.1 s, Ctrl-C and Ctrl-Z keep working), hides the cursor and
// clears the screen. From here on, with the handlers of signals.h caught,
// Ctrl-C, SIGTERM, SIGHUP and SIGQUIT give the terminal back before they end
// the game, Ctrl-Z gives it back while the game is stopped, and resuming takes
// it again. Giving the terminal back drops the input still waiting, so that no
// key meant for the game reaches the shell, and never waits long for a
// terminal that takes no output.
void tui_init();
// Gives the saved attributes back (only if there were any to save), drops the
// input still waiting, then resets colours and shows the cursor, as far as the
// terminal takes those bytes within a short while, even while the player has
// stopped its output with Ctrl-S. Safe to run any number of times.
void tui_restore();

// For the signal handlers; both are safe in one, and do nothing unless the
// game has the terminal.
// The terminal as it was before the game, cursor shown, nothing left of a
// frame on its way; a background job leaves it to whoever is in front.
void giveTerminalBack();
// The game's mode again, cursor hidden, the keys typed meanwhile (the
// shell's) dropped.
void takeTerminalAgain();
