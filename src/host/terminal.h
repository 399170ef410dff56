// The terminal's mode: taken at the start, given back at the end, at every
// ending signal and while the game is stopped, and taken again on resuming.
// The keyboard's side is in keys.h.
#pragma once

#include "host/keys.h"

#include <cstdint>

// At the game's end it reads and drops what is still being typed or pasted
// before it gives the terminal back. The input counts as quiet once nothing
// has come for INPUT_QUIET_MS since its last byte (the key that quit). Once
// more comes (or came behind that key), it is a paste, or keys held down:
// the game then swallows until nothing has come for PASTE_QUIET_MS. Behind a
// link (the game started over ssh, as ssh's SSH_CONNECTION or SSH_TTY in
// its environment says) a paste comes in pieces as far apart as the link is
// thin, each many bytes at once, where a person's keys come a byte or a
// sequence at a time: once one read has brought PASTE_PIECE_BYTES or more,
// the game swallows until nothing has come for LINK_QUIET_MS. Either way for
// SWALLOW_MS after the quit key at most. An ending signal, or Ctrl-Z while
// the game ends, swallows the same way for SIGNAL_SWALLOW_MS at most,
// whatever is coming.
constexpr int64_t INPUT_QUIET_MS = 50;
constexpr int64_t PASTE_QUIET_MS = 500;
constexpr int64_t LINK_QUIET_MS = 2400;
constexpr int32_t PASTE_PIECE_BYTES = 128;
constexpr int64_t SWALLOW_MS = 30000;
constexpr int64_t SIGNAL_SWALLOW_MS = 1500;

// Saves the terminal's attributes, turns echo and line editing off (reads
// wait at most 0.1 s, Ctrl-C and Ctrl-Z keep working) and output processing
// with newline to CR LF on, hides the cursor and clears the screen. From here
// on, with the handlers of signals.h caught, the terminal is handed back
// before an ending signal ends the game and while Ctrl-Z has it stopped, and
// taken back on resuming. Handing it back drops the input still waiting, so
// that no key meant for the game reaches the shell, and never waits long for
// a terminal that takes no output. It notes whether the game runs behind a
// link, for the end's swallowing.
void tui_init();
// At the game's end: swallows what is still being typed or pasted (see
// INPUT_QUIET_MS), then gives the saved attributes back exactly (only if
// there were any to save), drops the input left, and resets colours and
// shows the cursor, as far as the terminal takes those bytes within a short
// while, even while the player has stopped its output with Ctrl-S. Run again
// (the exit handler) it swallows nothing and sends the same bytes. Safe to
// run any number of times.
void tui_restore();

// For the signal handlers: each is safe in one, and does nothing unless the
// game has the terminal, in the front. Handing back drops the rest of the
// frame on its way and the input waiting, gives the attributes back and shows
// the cursor.
// At an ending signal: hands the terminal back after swallowing what is still
// coming for SIGNAL_SWALLOW_MS at most (never past the end's own bound).
void handBackAtEndingSignal();
// At a stop (Ctrl-Z): hands it back at once, swallowing nothing; the keys
// typed before the stop are dropped, even where the terminal keeps its input
// at a signal (stty noflsh).
void handBackAtStop();
// Whether the game is ending (tui_restore has begun): a stop then does not
// happen, the game ends instead, its swallowing cut to SIGNAL_SWALLOW_MS
// from now at most. Call it before handBackAtStop.
bool endingAtStop();
// At a resume: the game's mode again, cursor hidden, the keys typed while
// the game was stopped (the shell's) dropped.
void takeBackAtResume();
