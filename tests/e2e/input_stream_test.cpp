// Reading the keyboard never holds the game up: frames keep coming while a
// key repeats, and when standard input is not a terminal at all. An arrow
// whose bytes arrive apart, or in the application-cursor form, moves the
// pointer; a lone Escape still quits.
#include "case_name.h"
#include "e2e/harness.h"
#include "e2e/picture.h"

#include "host/main_loop.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace e2e;

namespace {

// A frame is due every 33 ms, about 60 in the window. A read that waited
// 0.1 s for input before each frame would allow at most 20, and a read that
// blocked, none; more than 25 shows that the poll does not wait.
constexpr int WINDOW_MS = 2000;
constexpr int MORE_THAN_A_WAITING_READ_ALLOWS = 25;

TEST(InputStream, FramesKeepComingWhileAKeyRepeatsEvery20Ms) {
    PtyGame game;
    ASSERT_TRUE(game.waitForFrames(3));
    EXPECT_GT(game.pump(WINDOW_MS, 20, "w"), MORE_THAN_A_WAITING_READ_ALLOWS);
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

TEST(InputStream, GameRunsOnWithStandardInputAtItsEnd) {
    PtyGame game(Input::DevNull);
    ASSERT_TRUE(game.waitForFrames(3)) << game.output().substr(0, 200);
    EXPECT_GT(game.pump(WINDOW_MS), MORE_THAN_A_WAITING_READ_ALLOWS);
    EXPECT_FALSE(game.waitForExit(0)) << "the end of the input ended the game";
}

TEST(InputStream, GameRunsOnWithAnEmptyPipeAndQuitsOnQFromIt) {
    PtyGame game(Input::Pipe);
    ASSERT_TRUE(game.waitForFrames(3)) << game.output().substr(0, 200);
    EXPECT_GT(game.pump(WINDOW_MS), MORE_THAN_A_WAITING_READ_ALLOWS);
    ASSERT_FALSE(game.waitForExit(0));
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

// The window closes under the game. Where the terminal is its controlling
// one, the kernel sends SIGHUP; where it is not (started by setsid -w, say)
// no signal comes, its reads give the end of the input and its writes fail,
// and the game ends all the same, as SIGHUP ends it. Started with SIGHUP
// ignored, it ends with status 1. Its end looks at the input that has gone
// and stops there, without spinning on the end of the input: it uses little
// of the processor after the window closed (a spin to the end's bound takes
// about all of it for a second and a half).
constexpr long long CPU_MS_AFTER_THE_WINDOW_CLOSED = 500;

struct ClosedWindow {
    const char* name;
    Input terminal;
    bool sighupIgnored;
    int exit; // as PtyGame reports it: -SIGHUP for an end by SIGHUP
};

const ClosedWindow CLOSED_WINDOWS[] = {
    {"ControllingTerminal", Input::Terminal, false, -SIGHUP},
    {"NotTheControllingTerminal", Input::DetachedTerminal, false, -SIGHUP},
    {"SighupIgnored", Input::DetachedTerminal, true, 1},
};

void PrintTo(const ClosedWindow& window, std::ostream* out) {
    *out << window.name;
}

class ClosedWindowEnd : public ::testing::TestWithParam<ClosedWindow> {};

TEST_P(ClosedWindowEnd, EndsTheGameWithinTwoSeconds) {
    const ClosedWindow& window = GetParam();
    // An ignored signal stays ignored across fork and exec.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = window.sighupIgnored ? SIG_IGN : SIG_DFL;
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
    PtyGame game(window.terminal);
    sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(game.waitForFrames(3));
    const long long cpuBefore = cpuMs(game.pid());
    ASSERT_GE(cpuBefore, 0);
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(2000), std::optional<int>(window.exit))
        << "the game outlived its window";
    ASSERT_TRUE(game.cpuMsAtExit());
    EXPECT_LT(*game.cpuMsAtExit() - cpuBefore, CPU_MS_AFTER_THE_WINDOW_CLOSED)
        << "the end spun on the input that had gone";
}

INSTANTIATE_TEST_SUITE_P(Terminals, ClosedWindowEnd, ::testing::ValuesIn(CLOSED_WINDOWS), ByName());

// The last frame that has arrived whole, as cells.
Screen lastWholeFrame(const PtyGame& game) {
    return parseCapture(game.framesSeen() >= 2 ? game.frame(game.framesSeen() - 2) : "");
}

// Arrows to the right typed in pieces with a pause between, as a remote link
// may deliver them; or in one piece, as a terminal in application-cursor
// mode sends one.
struct SplitArrow {
    const char* name;
    std::vector<std::string> pieces; // typed 60 ms apart
    int x;                           // where the crosshair ends, from 160
};

const SplitArrow SPLIT_ARROWS[] = {
    {"EscThenBracketC", {"\x1b", "[C"}, 168},
    {"EscBracketThenC", {"\x1b[", "C"}, 168},
    {"EscThenOC", {"\x1b", "OC"}, 168},
    {"ApplicationModeAtOnce", {"\x1bOC"}, 168},
    // The second arrow's ESC comes with the end of the first: it waits from
    // when it came, not from when the first one's did.
    {"TwoArrowsCutAlike", {"\x1b", "[C\x1b", "[C"}, 176},
};

void PrintTo(const SplitArrow& arrow, std::ostream* out) {
    *out << arrow.name;
}

class ArrowApart : public ::testing::TestWithParam<SplitArrow> {};

TEST_P(ArrowApart, MovesThePointerAndDoesNotQuit) {
    const SplitArrow& arrow = GetParam();
    PtyGame game;
    ASSERT_TRUE(game.waitForFrames(3));
    // Just before the game reads its keys (a frame's bytes come just after),
    // so that a wait counted from an earlier piece runs out before the last
    // piece comes.
    ASSERT_TRUE(game.waitForFrames(game.framesSeen() + 1));
    game.pump(int(FRAME_MS) - 8);
    for (size_t i = 0; i < arrow.pieces.size(); i++) {
        if (i > 0) game.pump(60);
        ASSERT_TRUE(game.type(arrow.pieces[i]));
    }
    waitUntil([&] {
        game.pump(10);
        return bool(menuShows(lastWholeFrame(game), arrow.x, START_POINTER_Y));
    });
    EXPECT_TRUE(menuShows(lastWholeFrame(game), arrow.x, START_POINTER_Y))
        << "the pointer did not move";
    EXPECT_FALSE(game.waitForExit(0)) << "the arrows ended the game";
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Pieces, ArrowApart, ::testing::ValuesIn(SPLIT_ARROWS), ByName());

// The game ends soon after the key that quits, for a player at once: after
// q, the rest of its frame and a moment of quiet on the input that makes sure
// no paste is still arriving; after a lone Escape, the wait for the rest of a
// key a slow link may have cut apart, besides.
struct QuitKey {
    const char* name;
    std::string key;
    int withinMs;
};

const QuitKey QUIT_KEYS[] = {
    {"Q", "q", 200},
    {"LoneEscape", "\x1b", 300},
};

void PrintTo(const QuitKey& quit, std::ostream* out) {
    *out << quit.name;
}

class QuitAtOnce : public ::testing::TestWithParam<QuitKey> {};

TEST_P(QuitAtOnce, EndsTheGameSoonAfterTheKey) {
    const QuitKey& quit = GetParam();
    PtyGame game;
    ASSERT_TRUE(game.waitForFrames(3));
    auto typed = std::chrono::steady_clock::now();
    ASSERT_TRUE(game.type(quit.key));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
    auto took = std::chrono::steady_clock::now() - typed;
    EXPECT_LT(took, std::chrono::milliseconds(quit.withinMs))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitAtOnce, ::testing::ValuesIn(QUIT_KEYS), ByName());

} // namespace
