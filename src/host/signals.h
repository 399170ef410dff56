// What each signal does to the game, in one table: the ending signals give the
// terminal back and then end the game as they would have; Ctrl-Z gives it
// back while the game is stopped; resuming takes it again; a resize is noted
// for the next frame. Every handler restarts the reads and writes it
// interrupts.
#pragma once

#include <csignal>

// Catches the ending signals, Ctrl-Z and resuming. A signal that was ignored
// when the game started (nohup, a shell without job control) stays ignored.
void catchTerminalSignals();
// Catches SIGWINCH.
void catchResize();

// Ctrl-Z and resuming held back for a while, and let go again.
struct SignalHold {
    sigset_t previous;
};
SignalHold holdStopAndContinue();
void releaseSignals(const SignalHold& hold);
