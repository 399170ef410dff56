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
#include <cstdlib>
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
// From the start of tui_restore on, the game is ending: it never takes the
// terminal again, and Ctrl-Z no longer stops it.
volatile std::sig_atomic_t g_ending = false;
// The game runs behind a link: a paste comes in pieces far apart.
volatile std::sig_atomic_t g_behindLink = false;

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
// When a Ctrl-Z that came while the game ends has the swallowing stop at the
// latest, set once by the first such Ctrl-Z's handler, whole before
// g_stopEndSet says so.
volatile int64_t g_stopEndMs = 0;
volatile std::sig_atomic_t g_stopEndSet = false;

// ssh names the connection it runs a session over, and the terminal it gave it.
bool startedOverSsh() {
    for (const char* name : {"SSH_CONNECTION", "SSH_TTY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// The swallowing's end, endMs, or sooner when a Ctrl-Z cut it short.
int64_t endAfterAnyStop(int64_t endMs) {
    if (!g_stopEndSet) return endMs;
    std::atomic_signal_fence(std::memory_order_acquire);
    return std::min(endMs, int64_t(g_stopEndMs));
}

// What one look at the input found while swallowing.
enum class Look { Dropped, Interrupted, Quiet };

// Waits for input for at most waitMs and drops what came, counted in dropped.
Look dropWhatComes(int64_t waitMs, ssize_t& dropped) {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&in, 1, int(waitMs));
    if (ready < 0 && errno == EINTR) return Look::Interrupted;
    if (ready != 1) return Look::Quiet;
    char bytes[4096];
    dropped = read(STDIN_FILENO, bytes, sizeof bytes);
    if (dropped < 0 && errno == EINTR) return Look::Interrupted;
    return dropped > 0 ? Look::Dropped : Look::Quiet; // the end of the input, or an error
}

// The quiet that ends the swallowing once a read brought `bytes`: a piece of
// a paste over a link is many bytes at once.
int64_t quietAfter(ssize_t bytes) {
    return g_behindLink && bytes >= PASTE_PIECE_BYTES ? LINK_QUIET_MS : PASTE_QUIET_MS;
}

// Reads and drops what is still being typed or pasted, in the game's mode
// (nothing is echoed), until endMs (or a Ctrl-Z's sooner end), or until the
// input comes to its end or has been quiet: INPUT_QUIET_MS since lastByteMs,
// PASTE_QUIET_MS since its last byte once more came (or from the start, when
// more came already), LINK_QUIET_MS once a piece of a paste came over a link.
// It looks at least once, so that what waits already counts as more. A
// signal that cuts a wait short is not quiet. Only a terminal: a pipe's
// writer is not the player.
void swallowInput(int64_t lastByteMs, int64_t endMs, bool moreCame) {
    if (!g_saved) return;
    int64_t quietMs = moreCame ? PASTE_QUIET_MS : INPUT_QUIET_MS;
    for (;;) {
        const int64_t quietEnd = std::min(endAfterAnyStop(endMs), lastByteMs + quietMs);
        ssize_t dropped = 0;
        Look look = dropWhatComes(std::max<int64_t>(0, quietEnd - now_ms()), dropped);
        if (look == Look::Quiet) return;
        if (look == Look::Dropped) {
            lastByteMs = now_ms();
            quietMs = std::max(quietMs, quietAfter(dropped));
        }
        if (now_ms() >= endAfterAnyStop(endMs)) return;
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

bool endingAtStop() {
    if (!g_ending) return false;
    if (!g_stopEndSet) {
        g_stopEndMs = now_ms() + SIGNAL_SWALLOW_MS;
        std::atomic_signal_fence(std::memory_order_release);
        g_stopEndSet = true;
    }
    return true;
}

// Resumed as a background job, the kernel stops the game in tcsetattr until
// the shell brings it to the front.
void takeBackAtResume() {
    if (!g_inGame || g_ending) return;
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
    g_stopEndSet = false;
    g_ending = false;
    g_behindLink = startedOverSsh();
    // The modes are whole before a handler reads them; from here a signal
    // gives the terminal back.
    std::atomic_signal_fence(std::memory_order_release);
    g_inGame = true;
    setModes(g_raw);
    // What a stalled terminal does not take in time goes out before the first frame.
    queueOutput(HIDE_AND_CLEAR);
    sendOutput(now_ms() + HAND_BACK_MS);
}

// From here a Ctrl-Z no longer stops the game, which has quit: it only cuts
// the swallowing short, and a resume does not take the terminal again. The
// ending signals give the terminal back in their handler anyway.
void tui_restore() {
    g_ending = true;
    handBack(g_inGame ? Swallow::Paste : Swallow::Nothing);
    g_inGame = false;
}
