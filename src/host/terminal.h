// The terminal: raw mode in and out, and the keyboard read each frame.
#pragma once

#include <cstdint>

// Saves the terminal's attributes, turns echo and line editing off, hides
// the cursor and clears the screen.
void tui_init();
// Resets colours, shows the cursor and gives the saved attributes back.
void tui_restore();
// Reads every byte waiting on standard input, without waiting for more, and
// turns it into key flags, pointer moves, a click or the end of the game.
void pollInput();
// Handles one buffer of input bytes; false when they asked to quit.
bool feedInput(const uint8_t* bytes, int32_t n);
