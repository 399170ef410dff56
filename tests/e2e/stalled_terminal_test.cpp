// A terminal that takes no output (nobody reads it, Ctrl-S, a stalled remote
// connection) never keeps the game from ending or stopping: each ending
// signal ends it at once, by that signal, with the terminal's modes given
// back, and Ctrl-Z stops it; without /proc, where the game writes on the
// description it shares with the shell, q and the signals still end it at
// once and the shell's description keeps its flags.
#include "case_name.h"
#include "e2e/harness.h"
#include "e2e/shell_session.h"
#include "emulator.h"

#include "host/terminal_codes.h"

#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

using namespace e2e;

namespace {

using Clock = std::chrono::steady_clock;

// At once, for a player: ten times the game's own bound for a stalled terminal.
constexpr int AT_ONCE_MS = 1000;

// The modes every fresh pseudo-terminal starts with, as the game found its own.
termios freshTerminalModes() {
    int master = -1, slave = -1;
    termios modes{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) tcgetattr(slave, &modes);
    close(master);
    close(slave);
    return modes;
}

// The file status flags of a fresh pseudo-terminal's description, as the
// game's runner got its own.
int freshTerminalFlags() {
    int master = -1, slave = -1;
    int flags = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0)
        flags = descriptionFlags(getpid(), slave);
    close(master);
    close(slave);
    return flags;
}

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool gone(pid_t pid) {
    char state = processState(pid);
    return state == 0 || state == 'Z';
}

int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The game under job control (so that Ctrl-Z may stop it), its output read
// for its first frames and then never again.
class StalledTerminal : public ::testing::Test {
  protected:
    // Before any game starts: SIGQUIT would dump a core.
    static void SetUpTestSuite() {
        rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    void SetUp() override {
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForFrames(2));
        ASSERT_TRUE(game.modes() && isRaw(*game.modes()));
        ASSERT_TRUE(waitForStalledOutput(game.pid())) << "the game's output never stalled";
    }
    const termios before = freshTerminalModes();
    PtyGame game{Input::Terminal, Runner::JobControl};
};

struct Ending {
    const char* name;
    std::string keys; // typed into the terminal, or
    int signal;       // sent to the game; the signal that ends it either way
};

const Ending ENDINGS[] = {
    {"Sigterm", "", SIGTERM}, {"Sigint", "", SIGINT},    {"Sigquit", "", SIGQUIT},
    {"Sighup", "", SIGHUP},   {"CtrlC", "\x03", SIGINT},
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class StalledTerminalEnd : public StalledTerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(StalledTerminalEnd, EndsTheGameAtOnceByItsSignalWithTheModesGivenBack) {
    const Ending& ending = GetParam();
    if (ending.signal == SIGQUIT) SKIP_WHERE_THE_EMULATOR(EmulatorFault::printsOnSigquit);
    auto sent = Clock::now();
    if (ending.keys.empty())
        ASSERT_EQ(kill(game.pid(), ending.signal), 0);
    else
        ASSERT_TRUE(game.type(ending.keys));
    ASSERT_TRUE(waitUntil([&] { return gone(game.pid()); })) << "the game hangs";
    EXPECT_LT(msSince(sent), AT_ONCE_MS);
    auto modes = game.modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(sameModes(*modes, before));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(-ending.signal));
    // The frame that was queued is dropped, so that once the terminal reads
    // again the cursor comes back and the colours are reset.
    EXPECT_TRUE(endsWith(game.output(), RESET_AND_SHOW)) << "the restore bytes never came";
}

// Ctrl-S stops the terminal's output: nothing the game writes gets through
// until Ctrl-Q. The game still ends at once, and the restore bytes are there
// once the player types Ctrl-Q: the cursor comes back.
TEST(StalledTerminalByCtrlS, SigtermEndsTheGameAtOnceWithTheModesGivenBack) {
    const termios before = freshTerminalModes();
    PtyGame game{Input::Terminal, Runner::JobControl};
    ASSERT_TRUE(game.waitForFrames(2));
    ASSERT_TRUE(game.type("\x13"));
    ASSERT_TRUE(waitForStalledOutput(game.pid())) << "the game's output never stalled";
    auto sent = Clock::now();
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return gone(game.pid()); })) << "the game hangs";
    EXPECT_LT(msSince(sent), AT_ONCE_MS);
    auto modes = game.modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(sameModes(*modes, before));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(-SIGTERM));
    ASSERT_TRUE(game.type("\x11"));
    game.pump(200);
    EXPECT_TRUE(endsWith(game.output(), RESET_AND_SHOW)) << "the restore bytes never came";
}

// The player stopped the terminal's output (Ctrl-S) before starting the game
// from an interactive shell: the game takes no byte's wait without bound, so
// q or a signal ends it at once, with the shell's modes given back.
struct StalledStart {
    const char* name;
    std::string keys; // typed into the terminal, or
    int signal;       // sent to the game
    int status;       // as the shell reports it
};

const StalledStart STALLED_STARTS[] = {{"Q", "q", 0, 0}, {"Sigterm", "", SIGTERM, 128 + SIGTERM}};

void PrintTo(const StalledStart& start, std::ostream* out) {
    *out << start.name;
}

class StartedStalled : public TmuxTestWithParam<StalledStart> {};

TEST_P(StartedStalled, EndsWithinASecondWithTheTerminalAsBefore) {
    const StalledStart& way = GetParam();
    TmuxSession tmux;
    ASSERT_TRUE(startInteractiveShell(tmux));
    const std::string tty = tmux.paneTty();
    auto shellModes = terminalModes(tty);
    ASSERT_TRUE(shellModes);
    const std::string statusFile = tmux.dir() + "/status";
    ASSERT_TRUE(tmux.sendBytes("\x13"));
    ASSERT_TRUE(
        tmux.sendBytes(shellQuote(gamePath()) + "; echo $? > " + shellQuote(statusFile) + "\r"));
    pid_t game = 0;
    ASSERT_TRUE(waitUntil([&] { return (game = tmux.gamePid()) > 0 && game != tmux.panePid(); }));
    ASSERT_TRUE(waitUntil([&] {
        auto modes = terminalModes(tty);
        return modes && isRaw(*modes);
    })) << "the game never took the terminal";
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few frames, none shown

    auto sent = Clock::now();
    if (way.keys.empty())
        ASSERT_EQ(kill(game, way.signal), 0);
    else
        ASSERT_TRUE(tmux.sendBytes(way.keys));
    ASSERT_TRUE(waitUntil([&] { return gone(game); })) << "the game hangs";
    EXPECT_LT(msSince(sent), AT_ONCE_MS);
    ASSERT_TRUE(tmux.sendBytes("\x11"));
    EXPECT_TRUE(waitUntil([&] { return !readFile(statusFile).empty(); }));
    EXPECT_EQ(std::atoi(readFile(statusFile).c_str()), way.status);
    auto modes = terminalModes(tty);
    ASSERT_TRUE(modes);
    EXPECT_TRUE(sameModes(*modes, *shellModes));
    EXPECT_TRUE(waitUntil([&] { return tmux.cursorVisible(); })) << "the cursor stays hidden";
}

INSTANTIATE_TEST_SUITE_P(Ways, StartedStalled, ::testing::ValuesIn(STALLED_STARTS), ByName());

INSTANTIATE_TEST_SUITE_P(Ways, StalledTerminalEnd, ::testing::ValuesIn(ENDINGS), ByName());

// Stopped, the game gives the modes back at once; resumed, it takes them again
// while its output is still stalled, and plays on once the terminal reads.
TEST_F(StalledTerminal, CtrlZStopsTheGameAtOnceAndResumingTakesTheTerminalAgain) {
    auto sent = Clock::now();
    ASSERT_EQ(kill(game.pid(), SIGTSTP), 0);
    ASSERT_TRUE(waitUntil([&] { return processState(game.pid()) == 'T'; })) << "the game hangs";
    EXPECT_LT(msSince(sent), AT_ONCE_MS);
    EXPECT_TRUE(game.modes() && sameModes(*game.modes(), before));

    ASSERT_EQ(kill(game.pid(), SIGCONT), 0);
    EXPECT_TRUE(waitUntil([&] { return game.modes() && isRaw(*game.modes()); }))
        << "the resumed game did not take the terminal";
    int frames = game.framesSeen();
    EXPECT_TRUE(game.waitForFrames(frames + 3)) << "no frames once the terminal reads again";
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

// Where the terminal cannot be opened afresh (a chroot or a container without
// /proc), the game writes on the description it shares with the shell. With
// the output stopped by Ctrl-S, q or a signal still ends the game at once,
// the terminal has its modes back and the shell's description the flags it
// had.
struct EndWithoutProc {
    const char* name;
    std::string keys; // typed into the terminal, or
    int signal;       // sent to the game
    int status;       // as the shell reports it
};

const EndWithoutProc ENDS_WITHOUT_PROC[] = {{"Q", "q", 0, 0},
                                            {"Sigterm", "", SIGTERM, 128 + SIGTERM}};

void PrintTo(const EndWithoutProc& end, std::ostream* out) {
    *out << end.name;
}

class StalledTerminalWithoutProc : public ::testing::TestWithParam<EndWithoutProc> {};

TEST_P(StalledTerminalWithoutProc, EndsAtOnceWithTheTerminalAsBefore) {
    const EndWithoutProc& end = GetParam();
    if (auto why = whyProcCannotBeHidden()) GTEST_SKIP() << *why;
    PtyGame game{Input::Terminal, Runner::Shell, Proc::Hidden};
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(2));
    ASSERT_EQ(openDescriptors(game.pid()), (std::vector<int>{0, 1, 2}))
        << "the game opened its terminal afresh: /proc is not hidden";
    const int shellFlags = freshTerminalFlags();
    ASSERT_GE(shellFlags, 0);

    ASSERT_TRUE(game.type("\x13"));
    ASSERT_TRUE(waitForStalledOutput(game.pid())) << "the game's output never stalled";
    auto sent = Clock::now();
    if (end.keys.empty())
        ASSERT_EQ(kill(game.pid(), end.signal), 0);
    else
        ASSERT_TRUE(game.type(end.keys));
    ASSERT_TRUE(waitUntil([&] { return gone(game.pid()); }, 8000)) << "the game hangs";
    EXPECT_LT(msSince(sent), 3 * AT_ONCE_MS);
    EXPECT_EQ(game.waitForShell(), std::optional<int>(end.status));
    auto modes = game.modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(sameModes(*modes, freshTerminalModes())) << "the terminal's modes not given back";
    EXPECT_EQ(descriptionFlags(game.runner(), STDOUT_FILENO), shellFlags)
        << "the shell's description has other flags after the game (-1: the shell is gone)";
}

INSTANTIATE_TEST_SUITE_P(Ways, StalledTerminalWithoutProc, ::testing::ValuesIn(ENDS_WITHOUT_PROC),
                         ByName());

} // namespace
