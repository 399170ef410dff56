// The one road from the game to the terminal: every byte the running game
// sends (its frames through frame_output.h, the terminal's set-up and restore,
// the window's messages) goes through writeWithin, which never waits past the
// deadline it is given. (printFrame prints on the standard output stream
// instead; only two tests call it, one of them through render().) It
// writes to a description of the terminal of its own, opened non-blocking, so
// the description that standard output shares with the shell keeps its flags.
// Output that cannot be opened afresh (no /proc, another user's terminal)
// gets writes on standard output itself, each cut off at its deadline by the
// writer's own timer and its signal, SIGALRM, so that its flags stay as they
// were there too; a regular file gets plain writes. Safe in a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What one writeWithin did.
struct Written {
    size_t bytes; // taken by the output, from the start
    bool gone;    // the output will never take more (a closed pipe, a hung-up terminal)
};

// Takes standard output as it is now as the place where bytes go.
void openWriter();
// Writes bytes until the output has taken all of them or the monotonic clock
// reaches deadlineMs (as now_ms reads it), whichever comes first. Waits for
// room with one poll at a time, never trying again and again. A cut (below)
// ends the write at once.
Written writeWithin(std::string_view bytes, int64_t deadlineMs);
// Notes that what was being sent is worthless now (the player stopped the
// game and the shell had the screen): a write under way ends, and
// outputCuts() changes. Safe in a signal handler.
void cutOutput();
// Counts the cuts so far: a sender that saw it change drops what it was sending.
uint32_t outputCuts();
// Whether a write failed with EIO: the terminal has hung up (its window
// closed) and will never take a byte again. Safe in a signal handler.
bool outputHungUp();
