// A slow terminal never slows the game. Behind a link of 125 KB a second (a
// frame is about 28 KB) the world keeps its pace and every frame that arrives
// is whole; with a terminal that keeps up, every frame arrives, 30 a second.
// Either way q ends the game at once and leaves the terminal as it was.
#include "e2e/frame_bytes.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "started_world.h"

#include "content/zephyr_outpost_pack.h"
#include "host/main_loop.h"
#include "host/terminal_codes.h"
#include "rules/update.h"
#include "world/state.h"

#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace e2e;

namespace {

constexpr int64_t SLOW_LINK = 125000; // bytes a second: 1 Mbit/s
constexpr int64_t KEEPS_UP = 0;

const std::string HOME(FRAME_START);
const std::string HIDE_AND_CLEAR(::HIDE_AND_CLEAR);
const std::string RESET_AND_SHOW(::RESET_AND_SHOW);

struct Frame {
    std::string bytes;
    double seconds; // when its last byte arrived
};

// Everything the game wrote, once it has ended, checked: the set-up bytes,
// then whole frames only, then the restore bytes. The frames come back.
::testing::AssertionResult wholeFrames(const PacedTerminal& terminal, std::vector<Frame>& frames) {
    const std::string out = terminal.output();
    if (out.compare(0, HIDE_AND_CLEAR.size(), HIDE_AND_CLEAR) != 0)
        return ::testing::AssertionFailure() << "the output does not begin with the set-up";
    size_t at = HIDE_AND_CLEAR.size();
    while (at < out.size() && out.compare(at, HOME.size(), HOME) == 0) {
        size_t length = frameLength(std::string_view(out).substr(at));
        if (length == 0) break;
        frames.push_back({out.substr(at, length), terminal.secondsAt(at + length - 1)});
        at += length;
    }
    size_t restored = at;
    while (out.compare(restored, RESET_AND_SHOW.size(), RESET_AND_SHOW) == 0)
        restored += RESET_AND_SHOW.size();
    if (restored == at || restored != out.size())
        return ::testing::AssertionFailure()
               << "after " << frames.size() << " whole frames, at byte " << at << " of "
               << out.size() << ": " << ::testing::PrintToString(out.substr(at, 80));
    return ::testing::AssertionSuccess();
}

// ---- The level's pace ------------------------------------------------------

// The updates from one start of the level to the next, counted on the world
// itself over its first rounds: the player, who stands still, is touched
// after as many updates each round, or one more or fewer where the enemies'
// steps do not fall evenly. Zero for both when the level never starts over.
struct Rounds {
    int shortest = 0, longest = 0;
    double mean = 0;
};

Rounds updatesPerRound() {
    started_world::startGame();
    if (!started_world::enterLevel()) return {};
    const Actor* enemy1 = nullptr;
    for (const Actor& actor : STATE.scenes[started_world::LEVEL].actors)
        if (actor.tmpl && std::strcmp(actor.tmpl->name, "Enemy1") == 0) enemy1 = &actor;
    if (!enemy1) return {};
    std::vector<int> starts;
    float lastY = enemy1->y;
    for (int updates = 0; updates < 2000 && starts.size() < 8; updates++) {
        update(started_world::FRAME_DT);
        if (enemy1->y < lastY) starts.push_back(updates);
        lastY = enemy1->y;
    }
    if (starts.size() < 2) return {};
    Rounds rounds{starts[1] - starts[0], starts[1] - starts[0],
                  double(starts.back() - starts.front()) / double(starts.size() - 1)};
    for (size_t i = 1; i < starts.size(); i++) {
        rounds.shortest = std::min(rounds.shortest, starts[i] - starts[i - 1]);
        rounds.longest = std::max(rounds.longest, starts[i] - starts[i - 1]);
    }
    return rounds;
}

// Enemy1 comes straight down from (160, 24) onto the player in cell columns
// 40..45; above the player (cell row 15) nothing else enters them. Its top,
// as the first half-row (two to a cell row) there that is not background.
int enemy1Top(const Frame& frame) {
    Screen screen = parseCapture(frame.bytes);
    for (int row = 2; row < 15; row++)
        for (int half = 0; half < 2; half++)
            for (int col = 40; col <= 45; col++) {
                const Cell& cell = screen.at(row, col);
                if ((half == 0 ? cell.upper() : cell.lower()) != BACKGROUND) return 2 * row + half;
            }
    return -1;
}

// The frames in which the level has just started over: Enemy1 is back at
// least 16 pixels higher than in the frame before.
std::vector<size_t> levelStarts(const std::vector<Frame>& frames) {
    std::vector<size_t> starts;
    int last = -1;
    for (size_t i = 0; i < frames.size(); i++) {
        int top = enemy1Top(frames[i]);
        if (top >= 0 && last >= 0 && top <= last - 4) starts.push_back(i);
        if (top >= 0) last = top;
    }
    return starts;
}

// ---- Playing ---------------------------------------------------------------

// Clicks Start and waits for the level's first frame to arrive.
bool startLevel(PacedTerminal& terminal) {
    if (!terminal.waitForFrames(2)) return false;
    terminal.type(toStartButton());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    terminal.type("\r");
    return terminal.waitForText(backgroundOf(FINISH));
}

// q ends the game within a second, with status 0, and the terminal is as it
// was: its modes, and its file description blocking as the shell left it.
void expectQuitLeavesTheTerminalAsItWas(PacedTerminal& terminal) {
    auto typed = std::chrono::steady_clock::now();
    ASSERT_TRUE(terminal.type("q"));
    EXPECT_EQ(terminal.waitForExit(5000), std::optional<int>(0));
    auto took = std::chrono::steady_clock::now() - typed;
    EXPECT_LT(took, std::chrono::seconds(1))
        << "q took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms";
    EXPECT_TRUE(terminal.waitForDrained());
    auto modes = terminal.modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(sameModes(*modes, terminal.modesAtStart()));
    EXPECT_EQ(terminal.gameSideFlags() & O_NONBLOCK, 0);
}

// Plays the level for `seconds` behind a terminal that reads bytesPerSecond,
// quits with q, checks the whole output and hands back the level's frames.
void playLevel(int64_t bytesPerSecond, int seconds, std::vector<Frame>& level) {
    PacedTerminal terminal(bytesPerSecond);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(startLevel(terminal)) << "the level never showed";
    const double levelShown = terminal.secondsAt(terminal.output().size() - 1);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    EXPECT_EQ(terminal.gameSideFlags() & O_NONBLOCK, 0) << "the game made its output non-blocking";
    ASSERT_NO_FATAL_FAILURE(expectQuitLeavesTheTerminalAsItWas(terminal));
    std::vector<Frame> frames;
    ASSERT_TRUE(wholeFrames(terminal, frames));
    for (const Frame& frame : frames)
        if (frame.seconds >= levelShown) level.push_back(frame);
}

TEST(SlowTerminal, TheWorldKeepsItsPaceAndEveryFrameArrivesWhole) {
    const Rounds rounds = updatesPerRound();
    ASSERT_GT(rounds.shortest, 30) << "the level never started over in the headless world";
    std::vector<Frame> level;
    ASSERT_NO_FATAL_FAILURE(playLevel(SLOW_LINK, 9, level));
    // At full speed the level starts over once a round of updates, a frame
    // each (2.3 s with the enemies' step of a pixel); a world held to the
    // terminal's 4 or 5 frames a second would take six or seven times that.
    const double expected = rounds.mean * double(FRAME_MS) / 1000;
    std::vector<size_t> starts = levelStarts(level);
    ASSERT_GE(starts.size(), 3u) << level.size() << " level frames";
    double period =
        (level[starts.back()].seconds - level[starts.front()].seconds) / double(starts.size() - 1);
    EXPECT_GT(period, expected * 0.65) << "the level starts over every " << period << " s";
    EXPECT_LT(period, expected * 1.5) << "the level starts over every " << period << " s";
}

TEST(SlowTerminal, ATerminalThatKeepsUpGetsEveryFrameThirtyASecond) {
    const Rounds rounds = updatesPerRound();
    ASSERT_GT(rounds.shortest, 30) << "the level never started over in the headless world";
    std::vector<Frame> level;
    ASSERT_NO_FATAL_FAILURE(playLevel(KEEPS_UP, 6, level));
    ASSERT_GE(level.size(), 2u);
    double seconds = level.back().seconds - level.front().seconds;
    double fps = double(level.size() - 1) / seconds;
    EXPECT_GT(fps, 20) << level.size() << " frames in " << seconds << " s";
    EXPECT_LT(fps, 40) << level.size() << " frames in " << seconds << " s";
    // Every update shows: a round of the level is a frame for each of its
    // updates (a frame lost here and there to a loaded machine at most).
    std::vector<size_t> starts = levelStarts(level);
    ASSERT_GE(starts.size(), 2u) << level.size() << " level frames";
    for (size_t i = 1; i < starts.size(); i++) {
        EXPECT_LE(starts[i] - starts[i - 1], size_t(rounds.longest));
        EXPECT_GE(starts[i] - starts[i - 1], size_t(rounds.shortest * 9 / 10))
            << "frames were dropped";
    }
}

// A signal that ends the game while a frame is going out, slowly: the
// terminal comes back as it was, its file description blocking, the restore
// bytes last.
TEST(SlowTerminal, ASignalInTheMiddleOfAFrameLeavesTheTerminalAsItWas) {
    PacedTerminal terminal(SLOW_LINK);
    ASSERT_TRUE(terminal.waitForFrames(3));
    ASSERT_EQ(kill(terminal.pid(), SIGTERM), 0);
    EXPECT_EQ(terminal.waitForExit(), std::optional<int>(-SIGTERM));
    EXPECT_TRUE(terminal.waitForDrained());
    auto modes = terminal.modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(sameModes(*modes, terminal.modesAtStart()));
    EXPECT_EQ(terminal.gameSideFlags() & O_NONBLOCK, 0);
    std::string out = terminal.output();
    ASSERT_GE(out.size(), RESET_AND_SHOW.size());
    EXPECT_EQ(out.substr(out.size() - RESET_AND_SHOW.size()), RESET_AND_SHOW);
}

} // namespace
