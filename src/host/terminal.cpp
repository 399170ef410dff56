#include "host/terminal.h"

#include "host/main_loop.h"
#include "host/window.h"
#include "world/state.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

constexpr std::string_view HIDE_AND_CLEAR = "\x1b[?25l\x1b[2J";
constexpr std::string_view RESET_AND_SHOW = "\x1b[0m\x1b[?25h";
constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";

constexpr uint8_t ESC = 27;
constexpr uint8_t CTRL_C = 3;
constexpr int32_t READ_SIZE = 64;
// The longest the game waits for a stalled terminal to take the bytes that
// give it back (or take it again) before it goes on without them.
constexpr int64_t HAND_BACK_MS = 100;

// The signals that end the game; SIGTSTP and SIGCONT are handled apart.
// SIGPIPE ends it when its output is a pipe that closes (game | head): the
// keyboard's terminal is still in the game's mode then.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// The terminal as the game found it and as the game wants it: written by
// tui_init before g_inGame is set, read by the signal handlers after.
termios g_old;
termios g_raw;
// g_old holds attributes really read from standard input.
std::atomic<bool> g_saved = false;
// From tui_init until tui_restore is done, the game has the terminal.
std::atomic<bool> g_inGame = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers read these flags");

// ---- Async-signal-safe terminal hand-over ----------------------------------

sigset_t signalSet(std::initializer_list<int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : signals) sigaddset(&set, sig);
    return set;
}

// Writes what standard output takes until the deadline; the bytes it sent.
size_t sendUntil(std::string_view text, int64_t deadlineMs) {
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = write(STDOUT_FILENO, text.data() + sent, text.size() - sent);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) break;
        int64_t leftMs = deadlineMs - now_ms();
        if (leftMs <= 0) break;
        pollfd out = {STDOUT_FILENO, POLLOUT, 0};
        poll(&out, 1, int(leftMs));
    }
    return sent;
}

// Writes text to standard output as far as the terminal takes it within
// HAND_BACK_MS; true when all of it went. Standard output's file description
// is shared with the shell, so it is non-blocking only in here, with every
// signal that can be held held: no handler, no stop and no end of the game
// ever finds it so.
bool writeWithinBound(std::string_view text) {
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    size_t sent = 0;
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0) {
        sent = sendUntil(text, now_ms() + HAND_BACK_MS);
        fcntl(STDOUT_FILENO, F_SETFL, flags);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return sent == text.size();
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

// The terminal as it was before the game, cursor shown, nothing left queued:
// the rest of a frame is worthless now, and the keys typed for the game are
// not the shell's.
void giveTerminalBack() {
    if (!g_inGame || inBackground()) return;
    if (g_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_old);
    tcflush(STDOUT_FILENO, TCOFLUSH);
    discardInput();
    writeWithinBound(RESET_AND_SHOW);
}

// The game's mode again, cursor hidden, the keys typed while it was stopped
// (the shell's) dropped; the next frame repaints the screen. Resumed as a
// background job, the kernel stops the game in tcsetattr until the shell
// brings it to the front.
void takeTerminalAgain() {
    if (!g_inGame) return;
    if (g_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
    discardInput();
    writeWithinBound(HIDE_CURSOR);
}

// Every handler restarts interrupted reads and writes, so that a Ctrl-Z in the
// middle of a frame's output does not end the frame's write: what the stop
// dropped of it, the next frame repaints.
void setAction(int sig, void (*handler)(int), const sigset_t& held) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = held;
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

// Hands the signal back to its default action, unblocked, and raises it.
void raiseByDefault(int sig) {
    setAction(sig, SIG_DFL, signalSet({}));
    sigset_t self = signalSet({sig});
    sigprocmask(SIG_UNBLOCK, &self, nullptr);
    raise(sig);
}

// Gives the terminal back, then ends the game the way the signal would have.
void onEndingSignal(int sig) {
    giveTerminalBack();
    raiseByDefault(sig);
}

// SIGCONT waits while the game is stopped in onStop, so that its handler runs
// after onStop returns, with the ending signals free to end a resumed game.
sigset_t heldWhileStopped() {
    return signalSet({SIGCONT});
}

// Ctrl-Z: gives the terminal back and stops; resuming runs onContinue.
void onStop(int) {
    int savedErrno = errno;
    giveTerminalBack();
    raiseByDefault(SIGTSTP); // the game stays stopped in here until resumed
    setAction(SIGTSTP, onStop, heldWhileStopped());
    errno = savedErrno;
}

// The shell had the screen meanwhile: the next frame draws it afresh.
void onContinue(int) {
    int savedErrno = errno;
    takeTerminalAgain();
    windowRepaint();
    errno = savedErrno;
}

// A signal ignored when the game started (nohup, a background job of a shell
// without job control) stays ignored.
bool ignoredAtStart(int sig) {
    struct sigaction current;
    return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void installHandlers() {
    sigset_t heldWhileEnding =
        signalSet({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT});
    for (int sig : ENDING_SIGNALS)
        if (!ignoredAtStart(sig)) setAction(sig, onEndingSignal, heldWhileEnding);
    if (!ignoredAtStart(SIGTSTP)) setAction(SIGTSTP, onStop, heldWhileStopped());
    setAction(SIGCONT, onContinue, signalSet({}));
}

// tui_restore holds Ctrl-Z and resuming until it is done, so that a resume
// cannot put the game's mode back after the terminal was given back. The
// ending signals stay free: their handler gives the terminal back anyway.
sigset_t holdStopAndContinue() {
    sigset_t held = signalSet({SIGTSTP, SIGCONT}), previous;
    sigprocmask(SIG_BLOCK, &held, &previous);
    return previous;
}

void releaseSignals(const sigset_t& previous) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void writeBuffered(std::string_view text) {
    fwrite(text.data(), 1, text.size(), stdout);
}

// The restore bytes at the end of the game. A terminal that does not take
// them in time has a frame queued that nobody reads: that is dropped, so that
// they get there once the terminal reads again.
void writeRestoreBytes() {
    if (writeWithinBound(RESET_AND_SHOW)) return;
    tcflush(STDOUT_FILENO, TCOFLUSH);
    writeWithinBound(RESET_AND_SHOW);
}

// ---- Input bytes ------------------------------------------------------------

struct Arrow {
    uint8_t final;
    int32_t dx, dy;
};

constexpr Arrow ARROWS[] = {
    {'A', 0, -POINTER_STEP},
    {'B', 0, POINTER_STEP},
    {'C', POINTER_STEP, 0},
    {'D', -POINTER_STEP, 0},
};

int32_t clampToScreen(int32_t value, int32_t size) {
    if (value < 0) return 0;
    return value >= size ? size - 1 : value;
}

// ESC [ final: an arrow moves the pointer, any other final byte does nothing.
void pressArrow(uint8_t final) {
    for (const Arrow& arrow : ARROWS) {
        if (arrow.final != final) continue;
        STATE.pointerX = clampToScreen(STATE.pointerX + arrow.dx, STATE.fbWidth);
        STATE.pointerY = clampToScreen(STATE.pointerY + arrow.dy, STATE.fbHeight);
    }
}

bool isClick(uint8_t c) {
    return c == '\r' || c == '\n' || c == ' ' || c == 'e' || c == 'E';
}

bool isQuit(uint8_t c) {
    return c == 'q' || c == 'Q' || c == CTRL_C;
}

// What walkInput answers once the input asked to quit.
constexpr int32_t QUIT = -1;

int32_t quit() {
    STATE.running = 0;
    return QUIT;
}

// Walks one buffer of input bytes; the count of bytes used, or QUIT once they
// asked to quit. With keepCut an ESC that this buffer cannot complete (ESC or
// ESC "[" at its very end) is left unused, for the next read to complete.
int32_t walkInput(const uint8_t* bytes, int32_t n, bool keepCut) {
    int32_t i = 0;
    while (i < n) {
        uint8_t c = bytes[i];
        if (c == ESC) {
            bool cut = n - i <= 2;
            if (cut && keepCut) return i;
            // A lone Escape, or one this buffer cannot complete, quits.
            if (cut || bytes[i + 1] != '[') return quit();
            pressArrow(bytes[i + 2]);
            i += 3;
            continue;
        }
        if (isQuit(c)) return quit();
        if (isClick(c))
            STATE.clicked = 1;
        else
            STATE.keys[keyFlagIndex(c)] = 1;
        i++;
    }
    return n;
}

// A byte can be read without waiting: data, end of input or an error.
bool byteWaiting() {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) == 1 && (in.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Echo and line editing off, reads that wait at most 0.1 s; the rest, the
// interrupt and suspend keys included, as the player had it.
termios gameMode(const termios& old) {
    termios raw = old;
    raw.c_lflag &= tcflag_t(~(ECHO | ICANON));
    raw.c_cc[VTIME] = 1;
    raw.c_cc[VMIN] = 0;
    return raw;
}

} // namespace

void tui_init() {
    installHandlers();
    g_saved = tcgetattr(STDIN_FILENO, &g_old) == 0;
    g_raw = gameMode(g_old);
    g_inGame = true; // from here a signal gives the terminal back
    if (g_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
    writeBuffered(HIDE_AND_CLEAR);
    fflush(stdout);
}

void tui_restore() {
    sigset_t previous = holdStopAndContinue();
    if (g_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_old);
    discardInput();
    writeRestoreBytes();
    g_inGame = false;
    releaseSignals(previous);
}

// An escape sequence cut by the end of a read is kept and completed from the
// next read; only when nothing more is waiting does it count as it stands (a
// lone Escape quits).
void pollInput() {
    uint8_t buffer[2 + READ_SIZE]; // room for a kept ESC and the byte after it
    int32_t kept = 0;
    while (byteWaiting()) {
        ssize_t n = read(STDIN_FILENO, buffer + kept, READ_SIZE);
        if (n <= 0) break;
        int32_t total = kept + int32_t(n);
        int32_t used = walkInput(buffer, total, true);
        if (used == QUIT) return;
        kept = total - used;
        std::memmove(buffer, buffer + used, size_t(kept));
    }
    if (kept > 0) feedInput(buffer, kept);
}

bool feedInput(const uint8_t* bytes, int32_t n) {
    return walkInput(bytes, n, false) != QUIT;
}
