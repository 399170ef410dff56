// Ctrl-Z stops the game with the terminal given back; resuming it takes the
// terminal again and the frames come back, over a cleared screen, never with
// the rest of a frame the stop cut. Where nobody could resume it, the stop
// does not happen and the game plays on in its own mode.
#include "e2e/frame_bytes.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "e2e/shell_session.h"
#include "emulator.h"

#include "host/terminal_codes.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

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
    Screen menu =
        tmux.waitForScreen([](const Screen& s) { return bool(cellsShow(s, startButton())); });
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
    ASSERT_TRUE(tmux.sendBytes("echo typed-after\r"));
    // The echo's own output: a row that is the word alone.
    auto echoed = [](const Screen& s) {
        for (int row = 0; row < int(s.rows.size()); row++)
            if (s.text(row).starts_with("typed-after ")) return true;
        return false;
    };
    EXPECT_TRUE(echoed(tmux.waitForScreen(echoed))) << "the shell did not run what came after";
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
// comes. After fg nothing of that frame is sent: the cursor is hidden again,
// the screen cleared, and whole frames follow.
TEST(Suspend, AFrameCutByCtrlZIsNotFinishedAfterFg) {
    SKIP_WHERE_THE_EMULATOR(EmulatorFault::hidesAHeldSigcont);
    PtyGame game(Input::Terminal, Runner::JobControl);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    ASSERT_TRUE(waitForStalledOutput(game.pid())) << "the game's output never stalled";

    ASSERT_EQ(kill(game.pid(), SIGTSTP), 0);
    ASSERT_TRUE(waitUntil([&] { return processState(game.pid()) == 'T'; }));
    game.pump(100);
    const size_t stoppedAt = game.output().size();
    ASSERT_TRUE(std::string_view(game.output()).ends_with(RESET_AND_SHOW));

    ASSERT_EQ(kill(game.pid(), SIGCONT), 0);
    EXPECT_TRUE(game.waitForFrames(game.framesSeen() + 3)) << "no frames after fg";
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));

    const std::string resumed = game.output().substr(stoppedAt);
    const std::string start = std::string(HIDE_CURSOR) + std::string(CLEAR_SCREEN);
    ASSERT_EQ(resumed.substr(0, start.size()), start)
        << ::testing::PrintToString(resumed.substr(0, 80));
    size_t framesEnd = afterWholeFrames(resumed, start.size());
    EXPECT_GT(framesEnd, start.size()) << "no whole frame after the clear";
    // The end of the loop and the exit handler each restore.
    EXPECT_EQ(resumed.substr(framesEnd), std::string(RESET_AND_SHOW) + std::string(RESET_AND_SHOW))
        << "after whole frames, at byte " << framesEnd << ": "
        << ::testing::PrintToString(resumed.substr(framesEnd, 80));
}

} // namespace
