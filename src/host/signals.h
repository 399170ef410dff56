// What each signal does to the game, in one table: the ending signals give the
// terminal back and then end the game as they would have; Ctrl-Z gives it
// back while the game is stopped (a game that is ending ends instead);
// resuming takes it again; a resize is noted for the next frame. Every
// handler restarts the reads and writes it interrupts, but Ctrl-Z's: a write
// it interrupts was sending a frame that is worthless once the shell has had
// the screen, so it ends there.
#pragma once
// Catches every signal of the table: call it before tui_init. The handlers
// act only while the game has the terminal. A signal that was ignored when
// the game started (nohup, a shell without job control) stays ignored.
void catchSignals();
