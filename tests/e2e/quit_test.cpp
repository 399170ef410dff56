// Every way the game ends gives the terminal back as it was: echo and line
// editing on, the cursor shown, colours reset, and whatever output settings
// another program had left.
#include "case_name.h"
#include "e2e/frame_bytes.h"
#include "e2e/game_facts.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "e2e/shell_session.h"

#include "host/terminal_codes.h"

#include <signal.h>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// How the game is ended: a key typed into the terminal (Ctrl-C and Ctrl-Backslash
// become SIGINT and SIGQUIT there), or a signal sent to the game.
struct Ending {
    const char* name;
    std::string keys;
    int signal;       // sent to the game when there are no keys
    int endingSignal; // the signal that ends it, 0 when the game itself quits
};

const Ending ENDINGS[] = {
    {"q", "q", 0, 0},
    {"Q", "Q", 0, 0},
    {"LoneEscape", "\x1b", 0, 0},
    {"CtrlC", "\x03", 0, SIGINT},
    {"CtrlBackslash", "\x1c", 0, SIGQUIT},
    {"Sigterm", "", SIGTERM, SIGTERM},
    {"Sighup", "", SIGHUP, SIGHUP},
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

// The wrapper's "stty -g" after the game equals the one before, which was the
// shell's cooked mode.
void expectModesAsBefore(const TmuxSession& tmux) {
    auto before = parseSttyG(tmux.wrappedModesBefore());
    auto after = parseSttyG(tmux.wrappedModesAfter());
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(isCooked(*before));
    EXPECT_TRUE(sameModes(*before, *after))
        << "before: " << tmux.wrappedModesBefore() << "\nafter:  " << tmux.wrappedModesAfter();
}

class GameEnd : public TmuxTestWithParam<Ending> {};

TEST_P(GameEnd, GivesTheTerminalBackAsItWas) {
    const Ending& ending = GetParam();
    TmuxSession tmux;
    ASSERT_TRUE(tmux.startWrappedGame());
    Screen menu =
        tmux.waitForScreen([](const Screen& s) { return bool(cellsShow(s, startButton())); });
    ASSERT_TRUE(cellsShow(menu, startButton()));
    const std::string tty = tmux.paneTty();
    ASSERT_TRUE(waitUntil([&] {
        auto modes = terminalModes(tty);
        return modes && isRaw(*modes);
    })) << "the game never took the terminal";
    EXPECT_FALSE(tmux.cursorVisible());

    if (!ending.keys.empty()) {
        ASSERT_TRUE(tmux.sendBytes(ending.keys));
    } else {
        pid_t game = tmux.gamePid();
        ASSERT_GT(game, 0);
        ASSERT_EQ(kill(game, ending.signal), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return tmux.wrappedStatus().has_value(); }))
        << "the game did not end";

    int status = *tmux.wrappedStatus();
    if (ending.endingSignal == 0)
        EXPECT_EQ(status, 0);
    else // ended by its signal, as the shell sees it, or a clean exit after it
        EXPECT_TRUE(status == 128 + ending.endingSignal || status == 0) << "status " << status;

    expectModesAsBefore(tmux);
    EXPECT_TRUE(waitUntil([&] { return tmux.cursorVisible(); })) << "the cursor stays hidden";

    // What the shell prints next comes in the terminal's own colours.
    Screen screen = tmux.waitForScreen([](const Screen& s) { return s.find("AFTER").has_value(); },
                                       SHELL_WAIT_MS);
    auto at = screen.find("AFTER");
    ASSERT_TRUE(at) << "the shell's text never showed:\n" << screen.shown();
    EXPECT_EQ(screen.at(at->first, at->second).fg, DEFAULT_COLOUR);
    EXPECT_EQ(screen.at(at->first, at->second).bg, DEFAULT_COLOUR);
}

class GameEndWithClosedOutput : public TmuxTest {};

// With its output piped into a reader that stops reading (game | head), the
// game ends on its next frame, and the keyboard's terminal is given back.
TEST_F(GameEndWithClosedOutput, GivesTheTerminalBackAsItWas) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.startWrappedGame("head -c 100000 >/dev/null"));
    ASSERT_TRUE(waitUntil([&] { return tmux.wrappedStatus().has_value(); }))
        << "the game did not end";
    expectModesAsBefore(tmux);
}

// A terminal that another program left without newline to CR LF, or without
// output processing at all (as a crashed full-screen program can): the game
// still gets every row of its picture to the left edge, each row end arriving
// as CR LF, and q gives those settings back exactly.
struct FoundModes {
    const char* name;
    const char* stty;
    tcflag_t cleared;
};

const FoundModes FOUND_MODES[] = {
    {"NoOnlcr", "stty -onlcr", ONLCR},
    {"NoOpost", "stty -opost", OPOST},
};

void PrintTo(const FoundModes& modes, std::ostream* out) {
    *out << modes.name;
}

// From the first frame recorded on: one whole frame or more, their rows
// ended by CR LF, then only the restore bytes.
::testing::AssertionResult wholeFramesThenRestore(const std::string& out) {
    size_t first = out.find(FRAME_START);
    if (first == std::string::npos) return ::testing::AssertionFailure() << "no frame recorded";
    size_t at = afterWholeFrames(out, first);
    if (at == first)
        return ::testing::AssertionFailure()
               << "no whole frame: " << ::testing::PrintToString(out.substr(first, 120));
    std::string restore(RESET_AND_SHOW);
    if (out.compare(at, restore.size(), restore) != 0)
        return ::testing::AssertionFailure()
               << "after the whole frames: " << ::testing::PrintToString(out.substr(at, 120));
    return ::testing::AssertionSuccess();
}

class FoundOutputModes : public TmuxTestWithParam<FoundModes> {};

TEST_P(FoundOutputModes, RowsEndInCrLfAndQGivesTheModesBack) {
    const FoundModes& found = GetParam();
    TmuxSession tmux;
    const std::string recording = tmux.dir() + "/output";
    ASSERT_TRUE(tmux.startWrappedGame("", found.stty));
    ASSERT_TRUE(tmux.record(recording));
    Screen menu = tmux.waitForScreen(
        [](const Screen& s) { return bool(menuShows(s, START_POINTER_X, START_POINTER_Y)); });
    EXPECT_TRUE(menuShows(menu, START_POINTER_X, START_POINTER_Y));
    ASSERT_TRUE(
        waitUntil([&] { return readFile(recording).find(FRAME_START) != std::string::npos; }));
    ASSERT_TRUE(tmux.sendBytes("q"));
    ASSERT_TRUE(waitUntil([&] { return tmux.wrappedStatus().has_value(); }))
        << "the game did not end";
    EXPECT_EQ(*tmux.wrappedStatus(), 0);

    auto before = parseSttyG(tmux.wrappedModesBefore());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->c_oflag & found.cleared, 0u) << "the set-up left the terminal as it was";
    expectModesAsBefore(tmux);
    ASSERT_TRUE(waitUntil([&] { return readFile(recording).find("AFTER") != std::string::npos; }));
    EXPECT_TRUE(wholeFramesThenRestore(readFile(recording)));
}

INSTANTIATE_TEST_SUITE_P(Left, FoundOutputModes, ::testing::ValuesIn(FOUND_MODES), ByName());

INSTANTIATE_TEST_SUITE_P(Ways, GameEnd, ::testing::ValuesIn(ENDINGS), ByName());

} // namespace
