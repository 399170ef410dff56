#include "host/signals.h"

#include "host/terminal.h"
#include "host/window.h"

#include <array>
#include <cerrno>
#include <csignal>

namespace {

void onEndingSignal(int sig);
void onStop(int);
void onContinue(int);
void onResize(int);

// The signals held while a handler runs; 0 marks no signal.
using Held = std::array<int, 7>;

// A signal's handler, its flags, the signals held while it runs, and whether
// an ignore that the game inherited is kept.
struct Catch {
    int sig;
    void (*handler)(int);
    int flags;
    Held held;
    bool keepsIgnore;
};

// While an ending signal is handled, nothing else may come between.
constexpr Held HELD_WHILE_ENDING = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT};

// A write on standard output's own description (where the terminal could
// not be opened afresh) blocks: restarted after Ctrl-Z it would finish the
// frame the stop cut, so SIGTSTP ends it (EINTR) instead.
// SIGPIPE ends the game when its output is a pipe that closes (game | head):
// the keyboard's terminal is still in the game's mode then. SIGCONT waits
// while the game is stopped in onStop, so that its handler runs after onStop
// returns, with the ending signals free to end a resumed game.
const Catch CATCHES[] = {
    {SIGINT, onEndingSignal, SA_RESTART, HELD_WHILE_ENDING, true},
    {SIGTERM, onEndingSignal, SA_RESTART, HELD_WHILE_ENDING, true},
    {SIGHUP, onEndingSignal, SA_RESTART, HELD_WHILE_ENDING, true},
    {SIGQUIT, onEndingSignal, SA_RESTART, HELD_WHILE_ENDING, true},
    {SIGPIPE, onEndingSignal, SA_RESTART, HELD_WHILE_ENDING, true},
    {SIGTSTP, onStop, 0, {SIGCONT}, true},
    {SIGCONT, onContinue, SA_RESTART, {}, false},
    {SIGWINCH, onResize, SA_RESTART, {}, false},
};

sigset_t signalSet(const Held& signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : signals)
        if (sig != 0) sigaddset(&set, sig);
    return set;
}

void setAction(int sig, void (*handler)(int), int flags, const sigset_t& held) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = held;
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

bool ignoredAtStart(int sig) {
    struct sigaction current;
    return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(const Catch& c) {
    if (c.keepsIgnore && ignoredAtStart(c.sig)) return;
    setAction(c.sig, c.handler, c.flags, signalSet(c.held));
}

const Catch& catchOf(int sig) {
    for (const Catch& c : CATCHES)
        if (c.sig == sig) return c;
    return CATCHES[0];
}

// Hands the signal back to its default action, unblocked, and raises it.
void raiseByDefault(int sig) {
    setAction(sig, SIG_DFL, 0, signalSet({}));
    sigset_t self = signalSet({sig});
    sigprocmask(SIG_UNBLOCK, &self, nullptr);
    raise(sig);
}

// The shell had the screen meanwhile: the next frame draws it afresh.
void resume() {
    takeBackAtResume();
    windowRepaint();
}

// Gives the terminal back, then ends the game the way the signal would have.
void onEndingSignal(int sig) {
    handBackAtEndingSignal();
    raiseByDefault(sig);
}

// A resume while the game was stopped left SIGCONT waiting for onContinue.
bool resumed() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Ctrl-Z: gives the terminal back and stops; resuming runs onContinue. The
// kernel never stops a process group that no shell could resume (the game
// started straight by a terminal window or a launcher): then the game takes
// the terminal again at once and plays on. A game that has quit and is
// ending does not stop: it ends a little sooner, as it would have.
void onStop(int) {
    int savedErrno = errno;
    if (endingAtStop()) {
        errno = savedErrno;
        return;
    }
    handBackAtStop();
    raiseByDefault(SIGTSTP); // the game stays stopped in here until resumed
    install(catchOf(SIGTSTP));
    if (!resumed()) resume();
    errno = savedErrno;
}

void onContinue(int) {
    int savedErrno = errno;
    resume();
    errno = savedErrno;
}

void onResize(int) {
    noteResize();
}

} // namespace

void catchSignals() {
    for (const Catch& c : CATCHES) install(c);
}
