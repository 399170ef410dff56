// Reading the keyboard never holds the game up: frames keep coming while a
// key repeats, and when standard input is not a terminal at all.
#include "e2e/harness.h"

#include <gtest/gtest.h>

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

} // namespace
