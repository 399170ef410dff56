#include "host/terminal.h"

#include "emulator.h"
#include "host/clock.h"
#include "host/keys.h"
#include "host/signals.h"
#include "host/writer.h"
#include "terminal_harness.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace {

// The game's mode as a player meets it: keys neither echoed nor held for
// Enter, reads that wait at most 0.1 s, each newline sent as CR LF and every
// other byte as it is (no upper case made of lower, no CR made NL), and
// everything else as the player had it: Ctrl-C and Ctrl-Z (ISIG), Ctrl-S and
// Ctrl-Q (IXON), the rest of the output processing.
::testing::AssertionResult inGameMode(const termios& game, const termios& player) {
    const tcflag_t lineModes = ECHO | ICANON;
    if ((game.c_lflag & lineModes) != 0)
        return ::testing::AssertionFailure() << "echo or line editing is on";
    if ((game.c_oflag & (OPOST | ONLCR)) != (OPOST | ONLCR))
        return ::testing::AssertionFailure() << "newlines are not sent as CR LF";
    const tcflag_t bending = OLCUC | OCRNL;
    if ((game.c_oflag & bending) != 0)
        return ::testing::AssertionFailure() << "output processing changes other bytes";
    if ((game.c_lflag | lineModes) != (player.c_lflag | lineModes) ||
        game.c_iflag != player.c_iflag ||
        (game.c_oflag | bending) != (player.c_oflag | OPOST | ONLCR | bending) ||
        game.c_cflag != player.c_cflag)
        return ::testing::AssertionFailure() << "more than echo, line editing and CR LF changed";
    if (game.c_cc[VMIN] != 0 || game.c_cc[VTIME] != 1)
        return ::testing::AssertionFailure() << "reads do not wait at most 0.1 s";
    return ::testing::AssertionSuccess();
}

std::string twice(std::string_view bytes) {
    return std::string(bytes) + std::string(bytes);
}

bool nonBlocking(int fd) {
    return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
}

// Fills the terminal's output until it takes no more, as when nobody reads it.
void stall(int slave) {
    int flags = fcntl(slave, F_GETFL);
    fcntl(slave, F_SETFL, flags | O_NONBLOCK);
    const std::string frame(4096, 'x');
    while (write(slave, frame.data(), frame.size()) > 0) {}
    fcntl(slave, F_SETFL, flags);
}

// Keys a player typed ahead of the end: the shell must never get them.
constexpr std::string_view TYPED_AHEAD = "xq\ntouch leak\n";

// Types into the terminal from a thread of its own, as the player or a paste
// does: `bytes` a piece every gapMs, each piece as soon as the terminal takes
// it, until all are in, stop() is called, or five seconds pass.
class Typist {
  public:
    Typist(int master, std::string bytes, size_t piece, int gapMs)
        : thread_([=, this] { type(master, bytes, piece, gapMs); }) {}
    ~Typist() { stop(); }
    // Stops typing; the bytes the terminal took.
    size_t stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return taken_;
    }

  private:
    void type(int master, const std::string& bytes, size_t piece, int gapMs) {
        int64_t end = now_ms() + 5000;
        while (!stop_ && taken_ < bytes.size() && now_ms() < end) {
            pollfd out = {master, POLLOUT, 0};
            if (poll(&out, 1, 10) != 1) continue;
            ssize_t n =
                write(master, bytes.data() + taken_, std::min(piece, bytes.size() - taken_));
            if (n > 0) taken_ += size_t(n);
            if (gapMs > 0) sleepUntilMs(now_ms() + gapMs);
        }
    }
    std::atomic<bool> stop_ = false;
    std::atomic<size_t> taken_ = 0;
    std::thread thread_;
};

// A paste of 64 KB that began with the key that quit: lines ended by CR as a
// terminal sends Enter, and one last command.
std::string pasteAfterQuit() {
    std::string paste;
    while (paste.size() < 64 * 1024) paste += "echo the rest of a long paste\r";
    return paste + "touch leak\r";
}

class TerminalMode : public ::testing::Test {
  protected:
    void typeAhead() {
        ASSERT_EQ(write(pty.master, TYPED_AHEAD.data(), TYPED_AHEAD.size()),
                  ssize_t(TYPED_AHEAD.size()));
        ASSERT_TRUE(readableWithin(pty.slave, 2000));
    }
    // The player quits with q, read as the game reads it (with the bytes
    // that come behind it): the end counts the input quiet from that key.
    void quitByKey(std::string_view typed = "q") {
        ASSERT_EQ(write(pty.master, typed.data(), typed.size()), ssize_t(typed.size()));
        ASSERT_TRUE(readableWithin(pty.slave, 2000));
        onTerminal(pty.slave, pollInput);
        ASSERT_EQ(STATE.running, 0);
    }
    // In the cooked mode given back, a complete line would be readable.
    void expectNoInputLeft() {
        EXPECT_FALSE(readableWithin(pty.slave, 50)) << "typed keys are left for the shell";
    }
    void SetUp() override {
        ASSERT_GE(pty.master, 0);
        original = attributesOf(pty.slave);
        ASSERT_TRUE(original.c_lflag & ECHO);
        ASSERT_TRUE(original.c_lflag & ICANON);
        alarm(20);
    }
    void TearDown() override { alarm(0); }
    Pty pty;
    termios original;
};

TEST_F(TerminalMode, InitTakesTheTerminalAndRestoreGivesItBack) {
    onTerminal(pty.slave, tui_init);
    termios game = attributesOf(pty.slave);
    EXPECT_TRUE(inGameMode(game, original));
    EXPECT_TRUE(game.c_lflag & ISIG);
    EXPECT_EQ(readBytes(pty.master, HIDE_AND_CLEAR.size()), HIDE_AND_CLEAR);

    // The end of the loop and the exit handler: the same effect twice.
    onTerminal(pty.slave, [] {
        tui_restore();
        tui_restore();
    });
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    EXPECT_EQ(readBytes(pty.master, 2 * RESET_AND_SHOW.size()), twice(RESET_AND_SHOW));
    EXPECT_EQ(moreBytes(pty.master), "");
}

// In the game's mode a key is there without Enter and is not echoed.
TEST_F(TerminalMode, KeysArriveAtOnceAndUnseen) {
    initState();
    STATE.running = 1;
    onTerminal(pty.slave, tui_init);
    ASSERT_EQ(write(pty.master, "wasd", 4), 4);
    ASSERT_TRUE(readableWithin(pty.slave, 2000));
    onTerminal(pty.slave, [] {
        pollInput();
        pollInput(); // nothing is waiting now: returns at once
        tui_restore();
    });
    EXPECT_TRUE(STATE.keys[uint8_t('W')] && STATE.keys[uint8_t('A')] && STATE.keys[uint8_t('S')] &&
                STATE.keys[uint8_t('D')]);
    EXPECT_EQ(STATE.running, 1);
    EXPECT_EQ(readBytes(pty.master, HIDE_AND_CLEAR.size() + RESET_AND_SHOW.size()),
              std::string(HIDE_AND_CLEAR) + std::string(RESET_AND_SHOW));
    EXPECT_EQ(moreBytes(pty.master), "");
}

// A terminal that another program left without output processing, or
// without newline to CR LF (a staircase of rows), or bending other bytes
// once processing is on (upper case for lower, NL for CR): the game sends
// each byte of a frame as it is, rows ended CR LF, and gives back exactly
// what it found.
struct OutputModes {
    const char* what;
    tcflag_t cleared, set;
};

const OutputModes OUTPUT_MODES[] = {
    {"-onlcr", ONLCR, 0},
    {"-opost", OPOST, 0},
    {"-opost -onlcr", OPOST | ONLCR, 0},
    {"-opost olcuc ocrnl", OPOST, OLCUC | OCRNL},
};

TEST_F(TerminalMode, TheGameSendsNewlinesAsCrLfAndGivesTheOutputModesBackAsFound) {
    for (const OutputModes& c : OUTPUT_MODES) {
        SCOPED_TRACE(c.what);
        termios found = original;
        found.c_oflag = (found.c_oflag & ~c.cleared) | c.set;
        ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &found), 0);
        onTerminal(pty.slave, tui_init);
        EXPECT_TRUE(inGameMode(attributesOf(pty.slave), found));
        EXPECT_EQ(readBytes(pty.master, HIDE_AND_CLEAR.size()), HIDE_AND_CLEAR);
        onTerminal(pty.slave, [] { writeWithin("m\r\n", now_ms() + 1000); });
        EXPECT_EQ(readBytes(pty.master, 4), "m\r\r\n");
        onTerminal(pty.slave, tui_restore);
        EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), found));
        EXPECT_EQ(readBytes(pty.master, RESET_AND_SHOW.size()), RESET_AND_SHOW);
    }
}

TEST_F(TerminalMode, RestoreDropsTheKeysStillWaiting) {
    onTerminal(pty.slave, tui_init);
    typeAhead();
    onTerminal(pty.slave, tui_restore);
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    expectNoInputLeft();
}

// A paste far longer than the terminal's input queue goes on arriving after
// the key that quit: the end reads and drops all of it before it gives the
// terminal back, so that none of it is left for the shell, none echoed.
TEST_F(TerminalMode, RestoreSwallowsTheRestOfAPaste) {
    onTerminal(pty.slave, tui_init);
    readBytes(pty.master, HIDE_AND_CLEAR.size());
    quitByKey();
    const std::string paste = pasteAfterQuit();
    Typist typist(pty.master, paste, 4096, 0);
    onTerminal(pty.slave, tui_restore);
    EXPECT_EQ(typist.stop(), paste.size()) << "the paste was still being typed";
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    expectNoInputLeft();
    EXPECT_EQ(readBytes(pty.master, RESET_AND_SHOW.size()), RESET_AND_SHOW);
    EXPECT_EQ(moreBytes(pty.master), "") << "the paste was echoed";
}

// A paste over a slow link: its first piece brings more than the key that
// quit, its next comes 200 ms later. The bytes behind the key are the start
// of a paste, so the end waits for a paste's quiet, and takes the next piece
// too.
TEST_F(TerminalMode, RestoreTakesBytesBehindTheQuitKeyForAPasteAndWaitsForItsNextPiece) {
    onTerminal(pty.slave, tui_init);
    quitByKey("qtouch leak\r");
    std::thread nextPiece([&] {
        sleepUntilMs(now_ms() + 200);
        (void)!write(pty.master, TYPED_AHEAD.data(), TYPED_AHEAD.size());
    });
    onTerminal(pty.slave, tui_restore);
    nextPiece.join();
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    expectNoInputLeft();
}

// A key held down after the quit, repeating every 10 ms for a second: the
// end swallows while it repeats, and gives the terminal back once it has
// been quiet for PASTE_QUIET_MS.
TEST_F(TerminalMode, RestoreSwallowsAKeyHeldDownUntilItIsLetGo) {
    onTerminal(pty.slave, tui_init);
    quitByKey();
    const std::string repeats(100, 'w');
    Typist held(pty.master, repeats, 1, 10);
    int64_t start = now_ms();
    onTerminal(pty.slave, tui_restore);
    int64_t took = now_ms() - start;
    EXPECT_EQ(held.stop(), repeats.size()) << "the key was still repeating";
    EXPECT_GE(took, PASTE_QUIET_MS);
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    expectNoInputLeft();
}

// A normal end never waits long for a terminal that takes no output: it gives
// the attributes back, drops the frame that is queued and leaves the restore
// bytes for when the terminal reads again. Its output is blocking again after.
// The game is a child here, so that a restore that hangs is ended.
TEST_F(TerminalMode, RestoreOnAStalledTerminalReturnsAndLeavesTheCursorShown) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pty.slave, STDIN_FILENO);
        dup2(pty.slave, STDOUT_FILENO);
        tui_init();
        stall(STDOUT_FILENO);
        tui_restore();
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = waitForChild(pid, 0, 1000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restore hangs";
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    EXPECT_FALSE(nonBlocking(pty.slave));
    std::string shown = readBytes(pty.master, 1 << 20, 200);
    EXPECT_TRUE(shown.ends_with(RESET_AND_SHOW)) << shown.size() << " bytes";
}

// Started with input from a pipe there are no attributes to save, so none may
// be written back, even onto a terminal that standard input has become since.
TEST_F(TerminalMode, RestoreWritesNoAttributesItNeverRead) {
    Pipe input;
    {
        Redirect in(STDIN_FILENO, input.readEnd), out(STDOUT_FILENO, pty.slave);
        tui_init();
    }
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
    termios own = original;
    own.c_cc[VTIME] = 7;
    own.c_lflag &= tcflag_t(~ECHOK);
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &own), 0);
    onTerminal(pty.slave, tui_restore);
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), own));
    EXPECT_EQ(readBytes(pty.master, HIDE_AND_CLEAR.size() + RESET_AND_SHOW.size()),
              std::string(HIDE_AND_CLEAR) + std::string(RESET_AND_SHOW));
}

// ---- Signals, with the game in a child process ------------------------------

enum class Session { ownGroup, controllingTerminal };

// A child that takes the pty's slave as its terminal, writes one byte to
// `ready` once it has the terminal, waits for a byte on `proceed` and then
// ends normally. Its own process group, or a session of its own with the pty
// as its controlling terminal, so that the pty's Ctrl-C reaches it.
class GameChild : public TerminalMode {
  protected:
    void start(Session session) {
        fflush(stdout);
        pid = fork();
        if (pid == 0) runChild(session);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(readBytes(ready.readEnd, 1), "r");
        ASSERT_EQ(readBytes(pty.master, HIDE_AND_CLEAR.size()), HIDE_AND_CLEAR);
        gameModes = attributesOf(pty.slave);
        ASSERT_TRUE(inGameMode(gameModes, original));
    }
    void finish() {
        ASSERT_EQ(write(proceed.writeEnd, "g", 1), 1);
        int status = waitForChild(pid, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The child's standard output shares its file description with pty.slave
    // (and with the shell, for a player): it must not be left non-blocking.
    void expectGivenBack() {
        EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), original));
        EXPECT_EQ(readBytes(pty.master, RESET_AND_SHOW.size()), RESET_AND_SHOW);
        EXPECT_FALSE(nonBlocking(pty.slave));
    }
    void TearDown() override {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        TerminalMode::TearDown();
    }

    [[noreturn]] virtual void runChild(Session session) {
        if (session == Session::controllingTerminal) {
            setsid();
            ioctl(pty.slave, TIOCSCTTY, 0);
        } else {
            setpgid(0, 0);
        }
        rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would dump one
        dup2(pty.slave, STDIN_FILENO);
        dup2(pty.slave, STDOUT_FILENO);
        catchSignals();
        tui_init();
        afterInit();
        char byte;
        while (read(proceed.readEnd, &byte, 1) < 0 && errno == EINTR) {}
        tui_restore();
        _exit(0);
    }
    virtual void afterInit() { (void)!write(ready.writeEnd, "r", 1); }

    pid_t pid = -1;
    termios gameModes = {}; // as the game took them at its start
    Pipe ready, proceed;
};

TEST_F(GameChild, EndingSignalsGiveTheTerminalBackAndEndTheGameAsTheyWould) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(sig));
        start(Session::ownGroup);
        typeAhead();
        ASSERT_EQ(kill(pid, sig), 0);
        int status = waitForChild(pid, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        expectGivenBack();
        EXPECT_EQ(moreBytes(pty.master), "");
        expectNoInputLeft();
        ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &original), 0);
    }
}

// An ending signal while a paste is still arriving: it is swallowed as at a
// normal end, then the signal ends the game.
TEST_F(GameChild, AnEndingSignalSwallowsTheRestOfAPasteFirst) {
    start(Session::ownGroup);
    const std::string paste = pasteAfterQuit();
    Typist typist(pty.master, paste, 4096, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = waitForChild(pid, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(typist.stop(), paste.size()) << "the paste was still being typed";
    expectGivenBack();
    EXPECT_EQ(moreBytes(pty.master), "") << "the paste was echoed";
    expectNoInputLeft();
}

// The terminal's own interrupt key still works in the game's mode.
TEST_F(GameChild, CtrlCOnTheTerminalEndsTheGame) {
    start(Session::controllingTerminal);
    ASSERT_EQ(write(pty.master, "\x03", 1), 1);
    int status = waitForChild(pid, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    expectGivenBack();
}

TEST_F(GameChild, CtrlZGivesTheTerminalBackAndResumingTakesItAgain) {
    SKIP_WHERE_THE_EMULATOR(EmulatorFault::hidesAHeldSigcont);
    start(Session::ownGroup);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(kill(pid, SIGTSTP), 0);
        int status = waitForChild(pid, WUNTRACED);
        ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << status;
        expectGivenBack();
        // Keys typed while the game is stopped are the shell's, not the game's.
        typeAhead();
        moreBytes(pty.master); // their echo

        ASSERT_EQ(kill(pid, SIGCONT), 0);
        EXPECT_EQ(readBytes(pty.master, HIDE_CURSOR.size()), HIDE_CURSOR);
        EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), gameModes));
        expectNoInputLeft();
    }
    finish();
    expectGivenBack();
    EXPECT_EQ(moreBytes(pty.master), "");
}

// Once the terminal belongs to another process group in front, the game is a
// background job: an ending signal leaves the terminal to the one in front.
class BackgroundGame : public GameChild {
  protected:
    void afterInit() override {
        // Signals wait until the new process has dropped the game's handlers:
        // the game's end sends SIGHUP to the group in front, and one that ran
        // the game's handler there would give the terminal back itself.
        sigset_t all, previous;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous);
        pid_t front = fork();
        if (front == 0) { // a shell, say: none of the game's handlers
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT})
                signal(sig, SIG_DFL);
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            setpgid(0, 0);
            pause();
            _exit(0);
        }
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        setpgid(front, front);
        tcsetpgrp(STDIN_FILENO, front);
        (void)!write(ready.writeEnd, "r", 1);
        (void)!write(ready.writeEnd, &front, sizeof front);
    }
};

TEST_F(BackgroundGame, EndingSignalLeavesTheTerminalAlone) {
    start(Session::controllingTerminal);
    pid_t front = 0;
    ASSERT_EQ(read(ready.readEnd, &front, sizeof front), ssize_t(sizeof front));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = waitForChild(pid, 0);
    kill(front, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(sameAttributes(attributesOf(pty.slave), gameModes));
    EXPECT_EQ(moreBytes(pty.master), "");
}

} // namespace
