// Ctrl-Z stops the game with the terminal given back; resuming it takes the
// terminal again and the frames come back, over a cleared screen, never with
// the rest of a frame the stop cut. Where nobody could resume it, the stop
// does not happen and the game plays on in its own mode.
#include "case_name.h"
#include "e2e/frame_bytes.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "e2e/shell_session.h"
#include "emulator.h"

#include "host/terminal_codes.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

bool modesAre(const std::string& tty, const termios& want) {
    auto modes = terminalModes(tty);
    return modes && sameModes(*modes, want);
}

bool modesRaw(const std::string& tty) {
    auto modes = terminalModes(tty);
    return modes && isRaw(*modes);
}

// Types the game's command into the shell and waits until the menu shows
// and the game has the terminal: the game's process, or 0.
pid_t playFromTheShell(TmuxSession& tmux, const std::string& tty) {
    if (!tmux.sendBytes(shellQuote(gamePath()) + "\r")) return 0;
    Screen menu = tmux.waitForScreen(
        [](const Screen& s) { return bool(cellsShow(s, startButton())); }, SHELL_WAIT_MS);
    if (!cellsShow(menu, startButton()) || !waitUntil([&] { return modesRaw(tty); })) return 0;
    return tmux.gamePid();
}

class SuspendInTmux : public TmuxTest {};

// The game started from an interactive shell with job control, as a player
// starts it. dash leaves the terminal's modes to its jobs, so whatever the
// terminal shows between Ctrl-Z and fg is the game's doing.
TEST_F(SuspendInTmux, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
    TmuxSession tmux;
    ASSERT_TRUE(startInteractiveShell(tmux));
    const std::string tty = tmux.paneTty();
    auto shellModes = terminalModes(tty);
    ASSERT_TRUE(shellModes && isCooked(*shellModes));

    pid_t game = playFromTheShell(tmux, tty);
    ASSERT_GT(game, 0);

    ASSERT_TRUE(tmux.sendBytes("\x1a"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) == 'T'; })) << "Ctrl-Z did not stop it";
    EXPECT_TRUE(waitUntil([&] { return modesAre(tty, *shellModes); }))
        << "the stopped game keeps the terminal's modes";
    EXPECT_TRUE(waitUntil([&] { return tmux.cursorVisible(); })) << "the cursor stays hidden";

    ASSERT_TRUE(tmux.sendBytes("fg\r"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) != 'T'; })) << "fg did not resume it";
    EXPECT_TRUE(waitUntil([&] { return modesRaw(tty); })) << "the game did not take the terminal";
    EXPECT_TRUE(waitUntil([&] { return !tmux.cursorVisible(); })) << "the cursor stays shown";
    // The frames come back over what the shell printed, and keys reach the game.
    auto menuWithPointerAt = [](int x) {
        return [x](const Screen& s) { return bool(menuShows(s, x, START_POINTER_Y)); };
    };
    Screen menu = tmux.waitForScreen(menuWithPointerAt(START_POINTER_X));
    EXPECT_TRUE(menuShows(menu, START_POINTER_X, START_POINTER_Y));
    ASSERT_TRUE(tmux.sendArrow('C'));
    Screen moved = tmux.waitForScreen(menuWithPointerAt(START_POINTER_X + 8));
    EXPECT_TRUE(menuShows(moved, START_POINTER_X + 8, START_POINTER_Y));

    ASSERT_TRUE(tmux.sendBytes("q"));
    EXPECT_TRUE(waitUntil([&] { return processState(game) == 0; })) << "q did not end it";
    EXPECT_TRUE(waitUntil([&] { return modesAre(tty, *shellModes); }));
}

// On a terminal that keeps its input at a signal (stty noflsh), the keys
// typed just before Ctrl-Z were meant for the game: the stop drops them, and
// the shell runs only what is typed after it.
TEST_F(SuspendInTmux, KeysTypedJustBeforeCtrlZOnANoflshTerminalNeverReachTheShell) {
    TmuxSession tmux;
    ASSERT_TRUE(startInteractiveShell(tmux));
    ASSERT_TRUE(tmux.sendBytes("cd " + shellQuote(tmux.dir()) + " && stty noflsh\r"));
    const std::string tty = tmux.paneTty();
    ASSERT_TRUE(waitUntil([&] {
        auto modes = terminalModes(tty);
        return modes && (modes->c_lflag & NOFLSH) != 0;
    }));
    pid_t game = playFromTheShell(tmux, tty);
    ASSERT_GT(game, 0);

    // A command line, then Ctrl-Z, in one write: the stop comes while its
    // keys still wait for the game's next frame.
    ASSERT_TRUE(tmux.sendBytes(">stray\r\x1a"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) == 'T'; })) << "Ctrl-Z did not stop it";
    // The keys may come before the shell's prompt: the command's output is
    // looked for wherever it stands.
    ASSERT_TRUE(tmux.sendBytes(commandPrinting("typed-after") + "\r"));
    auto ran = [](const Screen& s) { return s.find("typed-after").has_value(); };
    Screen screen = tmux.waitForScreen(ran, SHELL_WAIT_MS);
    EXPECT_TRUE(ran(screen)) << "the shell did not run what came after:\n" << screen.shown();
    EXPECT_NE(access((tmux.dir() + "/stray").c_str(), F_OK), 0) << "the shell ran the game's keys";

    ASSERT_TRUE(tmux.sendBytes("fg\r"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) != 'T'; })) << "fg did not resume it";
    ASSERT_TRUE(waitUntil([&] { return modesRaw(tty); }));
    ASSERT_TRUE(tmux.sendBytes("q"));
    EXPECT_TRUE(waitUntil([&] { return processState(game) == 0; })) << "q did not end it";
}

// The game in the foreground with nobody else to touch the terminal: after
// Ctrl-Z only the game can give the modes back, and after a bare SIGCONT
// only the game can take them again.
TEST(Suspend, SigcontResumesTheGameInItsOwnMode) {
    PtyGame game(Input::Terminal, Runner::JobControl);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    ASSERT_TRUE(game.modes() && isRaw(*game.modes()));

    ASSERT_TRUE(game.type("\x1a"));
    ASSERT_TRUE(waitUntil([&] {
        game.pump(5);
        return processState(game.pid()) == 'T';
    })) << "Ctrl-Z did not stop it";
    game.pump(50);
    size_t stoppedAt = game.output().size();
    EXPECT_TRUE(game.modes() && isCooked(*game.modes()));
    EXPECT_NE(game.output().rfind(RESET_AND_SHOW), std::string::npos) << "the cursor stays hidden";
    EXPECT_EQ(game.pump(300), 0) << "a stopped game draws";

    ASSERT_EQ(kill(game.pid(), SIGCONT), 0);
    EXPECT_TRUE(game.waitForFrames(game.framesSeen() + 3)) << "no frames after SIGCONT";
    EXPECT_TRUE(game.modes() && isRaw(*game.modes()));
    EXPECT_NE(game.output().find(HIDE_CURSOR, stoppedAt), std::string::npos)
        << "the cursor is not hidden again";

    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

// A terminal window or a launcher that starts the game itself leaves no shell
// to resume it: the kernel drops the stop (the process group is orphaned).
// The game then keeps the terminal in its mode, and plays on.
TEST_F(SuspendInTmux, CtrlZThatCannotStopTheGameLeavesItPlayingInItsOwnMode) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.startWrappedGame());
    ASSERT_TRUE(cellsShow(
        tmux.waitForScreen([](const Screen& s) { return bool(cellsShow(s, startButton())); }),
        startButton()));
    const std::string tty = tmux.paneTty();
    ASSERT_TRUE(waitUntil([&] { return modesRaw(tty); }));
    pid_t game = tmux.gamePid();
    ASSERT_GT(game, 0);

    ASSERT_TRUE(tmux.sendBytes("\x1a"));
    // Long enough for a handler that gave the terminal back to have done so.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(processState(game), 'T');
    EXPECT_TRUE(modesRaw(tty)) << "echo or line mode came back";
    EXPECT_TRUE(waitUntil([&] { return !tmux.cursorVisible(); })) << "the cursor stays shown";
    ASSERT_TRUE(tmux.sendArrow('C'));
    constexpr int movedX = START_POINTER_X + 8;
    Screen moved = tmux.waitForScreen(
        [](const Screen& s) { return bool(menuShows(s, movedX, START_POINTER_Y)); });
    EXPECT_TRUE(menuShows(moved, movedX, START_POINTER_Y)) << "the arrow did not reach the game";

    ASSERT_TRUE(tmux.sendBytes("q"));
    EXPECT_TRUE(waitUntil([&] { return tmux.wrappedStatus().has_value(); })) << "q did not end it";
    EXPECT_EQ(tmux.wrappedStatus(), std::optional<int>(0));
    EXPECT_EQ(tmux.wrappedModesAfter(), tmux.wrappedModesBefore());
}

// Nobody reads the terminal for a while, so a frame is half out when Ctrl-Z
// comes, once or again after fg. After each hand-back nothing of the frame it
// cut is sent: after fg the cursor is hidden again, the screen cleared, and
// whole frames follow, up to the next cut frame's start.
struct CutFrames {
    const char* name;
    int stops;
    Proc proc; // hidden: the game writes on the description it shares
};

const CutFrames CUT_FRAMES[] = {{"OneStop", 1, Proc::Shown},
                                {"TwoStopsInARow", 2, Proc::Shown},
                                {"TwoStopsInARowWithoutProc", 2, Proc::Hidden}};

void PrintTo(const CutFrames& cut, std::ostream* out) {
    *out << cut.name;
}

class FramesCutByCtrlZ : public ::testing::TestWithParam<CutFrames> {};

// What came of the frame a stop cut, before its restore bytes: nothing, or
// the start of one frame.
bool cutFrameStart(std::string_view bytes) {
    return bytes.empty() || (bytes.starts_with(FRAME_START) &&
                             bytes.find(FRAME_START, FRAME_START.size()) == std::string_view::npos);
}

TEST_P(FramesCutByCtrlZ, AreNotFinishedAfterFg) {
    SKIP_WHERE_THE_EMULATOR(EmulatorFault::hidesAHeldSigcont);
    if (GetParam().proc == Proc::Hidden)
        if (auto why = whyProcCannotBeHidden()) GTEST_SKIP() << *why;
    PtyGame game(Input::Terminal, Runner::JobControl, GetParam().proc);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    std::vector<size_t> resumedAt; // where the output goes on after each stop
    for (int stop = 1; stop <= GetParam().stops; stop++) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        ASSERT_TRUE(waitForStalledOutput(game.pid())) << "the game's output never stalled";
        ASSERT_EQ(kill(game.pid(), SIGTSTP), 0);
        ASSERT_TRUE(waitUntil([&] { return processState(game.pid()) == 'T'; }));
        game.pump(100);
        ASSERT_TRUE(std::string_view(game.output()).ends_with(RESET_AND_SHOW))
            << ::testing::PrintToString(game.output().substr(game.output().size() - 80));
        resumedAt.push_back(game.output().size());
        ASSERT_EQ(kill(game.pid(), SIGCONT), 0);
        ASSERT_TRUE(game.waitForFrames(game.framesSeen() + 3)) << "no frames after fg";
    }
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));

    const std::string start = std::string(HIDE_CURSOR) + std::string(CLEAR_SCREEN);
    for (size_t stop = 0; stop < resumedAt.size(); stop++) {
        SCOPED_TRACE("after stop " + std::to_string(stop + 1));
        const bool last = stop + 1 == resumedAt.size();
        const size_t end = last ? game.output().size() : resumedAt[stop + 1];
        const std::string resumed = game.output().substr(resumedAt[stop], end - resumedAt[stop]);
        ASSERT_EQ(resumed.substr(0, start.size()), start)
            << ::testing::PrintToString(resumed.substr(0, 80));
        size_t framesEnd = afterWholeFrames(resumed, start.size());
        EXPECT_GT(framesEnd, start.size()) << "no whole frame after the clear";
        const std::string rest = resumed.substr(framesEnd);
        // The end of the loop and the exit handler each restore; a stop
        // restores once, after what came of the frame it cut.
        if (last)
            EXPECT_EQ(rest, std::string(RESET_AND_SHOW) + std::string(RESET_AND_SHOW))
                << "after whole frames, at byte " << framesEnd << ": "
                << ::testing::PrintToString(rest.substr(0, 80));
        else
            EXPECT_TRUE(std::string_view(rest).ends_with(RESET_AND_SHOW) &&
                        cutFrameStart(std::string_view(rest).substr(
                            0, rest.size() - std::min(rest.size(), RESET_AND_SHOW.size()))))
                << "after whole frames, at byte " << framesEnd << ": "
                << ::testing::PrintToString(rest.substr(0, 80));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FramesCutByCtrlZ, ::testing::ValuesIn(CUT_FRAMES), ByName());

} // namespace
