#include "host/terminal.h"

#include "host/clock.h"
#include "host/frame_output.h"
#include "host/terminal_codes.h"
#include "host/writer.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <string_view>

namespace {

// The longest the game waits for a stalled terminal to take the bytes that
// give it back (or take it again) before it goes on without them.
constexpr int64_t HAND_BACK_MS = 100;

// The terminal as the game found it, as the game wants it, and as it was but
// with output flow control off: written by tui_init before g_inGame is set,
// read by the signal handlers after. The flags the handlers share are of the
// one type that is safe to share with them on every processor.
termios g_old;
termios g_raw;
termios g_flowing;
// g_old holds attributes really read from standard input.
volatile std::sig_atomic_t g_saved = false;
// From tui_init until tui_restore is done, the game has the terminal.
volatile std::sig_atomic_t g_inGame = false;

// Echo and line editing off, reads that wait at most 0.1 s, and each newline
// sent as CR LF whatever another program left (stty -opost or -onlcr): the
// picture's rows each start at the left. Output processing on must not bend
// other bytes, so letters keep their case (the escape sequences end in
// lower-case ones) and a carriage return stays one. The rest, the interrupt
// and suspend keys included, as the player had it.
termios gameMode(const termios& old) {
    termios raw = old;
    raw.c_lflag &= tcflag_t(~(ECHO | ICANON));
    raw.c_oflag |= OPOST | ONLCR;
    raw.c_oflag &= tcflag_t(~(OLCUC | OCRNL));
    raw.c_cc[VTIME] = 1;
    raw.c_cc[VMIN] = 0;
    return raw;
}

// A terminal whose output the player stopped (Ctrl-S) takes no byte, and
// tcflow does not start it again; turning IXON off does.
termios flowing(const termios& old) {
    termios started = old;
    started.c_iflag &= tcflag_t(~IXON);
    return started;
}

void setModes(const termios& modes) {
    if (g_saved) tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// A background job must leave the terminal to whoever is in front.
bool inBackground() {
    pid_t front = tcgetpgrp(STDIN_FILENO);
    if (front != -1 && front != getpgrp()) return true;
    front = tcgetpgrp(STDOUT_FILENO);
    return front != -1 && front != getpgrp();
}

// The keys typed for the game are not the shell's: they go with the game.
void discardInput() {
    tcflush(STDIN_FILENO, TCIFLUSH);
}

// When the end's swallowing stops at the latest, SWALLOW_MS after the quit
// key, set as it begins: an ending signal that comes meanwhile does not
// swallow past it. Not every processor writes 64 bits at once, so a handler
// reads it only once g_swallowEndSet says it is whole; a signal that comes
// while the end sets it finds it unset and keeps its own short bound.
volatile int64_t g_swallowEndMs = 0;
volatile std::sig_atomic_t g_swallowEndSet = false;

// What one look at the input found while swallowing.
enum class Look { Dropped, Interrupted, Quiet };

// Waits for input for at most waitMs and drops what came.
Look dropWhatComes(int64_t waitMs) {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&in, 1, int(waitMs));
    if (ready < 0 && errno == EINTR) return Look::Interrupted;
    if (ready != 1) return Look::Quiet;
    char dropped[4096];
    ssize_t n = read(STDIN_FILENO, dropped, sizeof dropped);
    if (n < 0 && errno == EINTR) return Look::Interrupted;
    return n > 0 ? Look::Dropped : Look::Quiet; // the end of the input, or an error
}

// Reads and drops what is still being typed or pasted, in the game's mode
// (nothing is echoed), until endMs, or until the input comes to its end or
// has been quiet: INPUT_QUIET_MS since lastByteMs, PASTE_QUIET_MS since its
// last byte once more came (or from the start, when more came already). It
// looks at least once, so that what waits already counts as more. A signal
// that cuts a wait short is not quiet. Only a terminal: a pipe's writer is
// not the player.
void swallowInput(int64_t lastByteMs, int64_t endMs, bool moreCame) {
    if (!g_saved) return;
    int64_t quietMs = moreCame ? PASTE_QUIET_MS : INPUT_QUIET_MS;
    for (;;) {
        int64_t waitMs = std::max<int64_t>(0, std::min(endMs, lastByteMs + quietMs) - now_ms());
        Look look = dropWhatComes(waitMs);
        if (look == Look::Quiet) return;
        if (look == Look::Dropped) {
            lastByteMs = now_ms();
            quietMs = PASTE_QUIET_MS;
        }
        if (now_ms() >= endMs) return;
    }
}

bool writeWithinBound(std::string_view bytes) {
    return writeWithin(bytes, now_ms() + HAND_BACK_MS).bytes == bytes.size();
}

// The restore bytes. A terminal that does not take them in time has a frame
// queued that nobody reads: that is dropped, so that they get there once the
// terminal reads again.
void writeRestoreBytes() {
    if (writeWithinBound(RESET_AND_SHOW)) return;
    tcflush(STDOUT_FILENO, TCOFLUSH);
    writeWithinBound(RESET_AND_SHOW);
}

// How much of what is still coming a hand-back swallows before it drops
// what waits: at the end, the rest of a paste; at an ending signal, what
// comes for a short while; at a stop, or once handed back, nothing.
enum class Swallow { Paste, Briefly, Nothing };

void swallow(Swallow what) {
    if (what == Swallow::Paste) {
        const int64_t end = lastByteMs() + SWALLOW_MS;
        g_swallowEndMs = end;
        std::atomic_signal_fence(std::memory_order_release);
        g_swallowEndSet = true;
        swallowInput(lastByteMs(), end, moreAfterQuit());
    } else if (what == Swallow::Briefly) {
        const int64_t now = now_ms(), end = now + SIGNAL_SWALLOW_MS;
        swallowInput(now, g_swallowEndSet ? std::min(end, int64_t(g_swallowEndMs)) : end, false);
    }
}

// The attributes as before the game, the input dropped and the restore bytes
// sent with the output running, whatever Ctrl-S did to it.
void handBack(Swallow what) {
    swallow(what);
    setModes(g_flowing);
    discardInput();
    writeRestoreBytes();
    setModes(g_old);
}

// Ctrl-Z and resuming held back while the terminal is given back.
sigset_t holdStopAndContinue() {
    sigset_t held, previous;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &previous);
    return previous;
}

// From a signal's handler, with a frame maybe half out: the rest of it is
// worthless now.
void handBackMidFrame(Swallow what) {
    if (!g_inGame || inBackground()) return;
    cutOutput();
    tcflush(STDOUT_FILENO, TCOFLUSH);
    handBack(what);
}

} // namespace

void handBackAtEndingSignal() {
    handBackMidFrame(Swallow::Briefly);
}

void handBackAtStop() {
    handBackMidFrame(Swallow::Nothing);
}

// Resumed as a background job, the kernel stops the game in tcsetattr until
// the shell brings it to the front.
void takeBackAtResume() {
    if (!g_inGame) return;
    setModes(g_raw);
    discardInput();
    writeWithinBound(HIDE_CURSOR);
}

void tui_init() {
    openWriter();
    dropHeldInput();
    g_saved = tcgetattr(STDIN_FILENO, &g_old) == 0;
    g_raw = gameMode(g_old);
    g_flowing = flowing(g_old);
    g_swallowEndSet = false;
    // The modes are whole before a handler reads them; from here a signal
    // gives the terminal back.
    std::atomic_signal_fence(std::memory_order_release);
    g_inGame = true;
    setModes(g_raw);
    // What a stalled terminal does not take in time goes out before the first frame.
    queueOutput(HIDE_AND_CLEAR);
    sendOutput(now_ms() + HAND_BACK_MS);
}

// Ctrl-Z and resuming wait until the terminal is given back, so that a resume
// cannot put the game's mode back after it. The ending signals stay free:
// their handler gives the terminal back anyway.
void tui_restore() {
    sigset_t previous = holdStopAndContinue();
    handBack(g_inGame ? Swallow::Paste : Swallow::Nothing);
    g_inGame = false;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}
