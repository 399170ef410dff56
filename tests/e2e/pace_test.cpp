// The game's pace in a real terminal, seen from both sides: frames arrive 30
// a second, and the world moves one step a frame, 30 steps a second, and so
// they do while signals keep coming (a window being resized sends SIGWINCH
// after SIGWINCH).
#include "case_name.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "signal_storm.h"
#include "started_world.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/update.h"
#include "world/state.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace e2e;

namespace {

// A frame is due every 33 ms: 30.3 a second. Measured between frames some
// seconds apart, late wake-ups on a busy machine cost a little of that.
constexpr double SLOWEST = 28, FASTEST = 32;

double secondsBetween(const PtyGame& game, int first, int last) {
    return std::chrono::duration<double>(game.frameTime(last) - game.frameTime(first)).count();
}

struct Weather {
    const char* name;
    int resizeEveryMs;
};

const Weather WEATHERS[] = {{"Calm", 0}, {"ResizeEvery16Ms", 16}, {"ResizeEvery4Ms", 4}};

void PrintTo(const Weather& weather, std::ostream* out) {
    *out << weather.name;
}

class Pace : public ::testing::TestWithParam<Weather> {
  protected:
    // The weather's signals, to the game for as long as what this returns lives.
    std::unique_ptr<SignalStorm> weatherFor(pid_t game) {
        int everyMs = GetParam().resizeEveryMs;
        return everyMs > 0 ? std::make_unique<SignalStorm>(game, SIGWINCH, everyMs) : nullptr;
    }
};

TEST_P(Pace, FramesArriveThirtyASecond) {
    PtyGame game;
    ASSERT_TRUE(game.waitForFrames(3));
    auto weather = weatherFor(game.pid());
    int first = game.framesSeen() - 1;
    game.pump(3000);
    int last = game.framesSeen() - 1;
    double perSecond = (last - first) / secondsBetween(game, first, last);
    EXPECT_GE(perSecond, SLOWEST);
    EXPECT_LE(perSecond, FASTEST);
    ASSERT_TRUE(game.type("q"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

// Whether the frame shows something in the counter's cells. The terminal ends
// its rows in CR LF; the cells are read without the CRs.
bool showsTheCounter(const std::string& frame, const Box& counter) {
    std::string rows = frame.substr(std::min(frame.size(), FRAME_START.size()));
    std::erase(rows, '\r');
    return drawnIn(parseCapture(rows), counter);
}

// The updates from the level's first one until an enemy catches the player,
// who stands still: the level then resets and shows no counter for a frame.
// The same game played headless counts them; none when the start button
// does not reach the level.
int updatesUntilTheFirstReset() {
    started_world::startGame();
    if (!started_world::enterLevel()) return 0;
    update(started_world::FRAME_DT);
    int updates = 0;
    while (STATE.scenes[SCENE_LEVEL].started && updates < 1000) {
        update(started_world::FRAME_DT);
        updates++;
    }
    return updates;
}

TEST_P(Pace, TheWorldTakesThirtyStepsASecond) {
    const Box counter = levelCounterBox();
    ASSERT_LE(counter.row0, counter.row1) << "the level's first update shows no text";
    const int steps = updatesUntilTheFirstReset();
    ASSERT_GT(steps, 30);
    ASSERT_LT(steps, 1000);

    PtyGame game;
    ASSERT_TRUE(game.waitForFrames(3));
    auto weather = weatherFor(game.pid());
    ASSERT_TRUE(game.type(toStartButton()));
    game.pump(300);
    ASSERT_TRUE(game.type("\r"));
    // The level's first update shows the counter; the update of the reset
    // empties it.
    int started = -1, reset = -1;
    for (int i = 0; i < 300 && reset < 0; i++) {
        if (!game.waitForFrames(i + 2, 3000)) break;
        std::string frame = game.frame(i);
        if (started < 0 && showsTheLevel(frame) && showsTheCounter(frame, counter)) started = i;
        if (started >= 0 && !showsTheCounter(frame, counter)) reset = i;
    }
    ASSERT_GE(started, 0) << "the level never showed its counter";
    ASSERT_GT(reset, started) << "the level never reset";
    double perSecond = steps / secondsBetween(game, started, reset);
    EXPECT_GE(perSecond, SLOWEST) << steps << " steps";
    EXPECT_LE(perSecond, FASTEST) << steps << " steps";
}

INSTANTIATE_TEST_SUITE_P(Weathers, Pace, ::testing::ValuesIn(WEATHERS), ByName());

} // namespace
