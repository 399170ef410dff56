// Thousands of frames of the real game on seeded random input, with every
// promise of the state checked after each frame. zephyr_soak runs the same
// soak for as long as it is asked to.
#include "soak_run.h"
#include "started_world.h"

#include "world/state.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t FRAMES = 4000;

TEST(Soak, KeepsEveryPromiseFrameAfterFrame) {
    soak::Report all;
    for (uint64_t seed : {1, 2, 3}) {
        soak::Report r = soak::run(seed, FRAMES);
        EXPECT_EQ(r.brokenAt, -1) << "seed " << seed << ", after frame " << r.brokenAt << ": "
                                  << r.broken;
        EXPECT_EQ(r.frames, FRAMES) << "seed " << seed;
        all.levelFrames += r.levelFrames;
        all.levelStarts += r.levelStarts;
        all.fullTableFrames += r.fullTableFrames;
        all.winFrames += r.winFrames;
        all.shotWins += r.shotWins;
        all.finishWins += r.finishWins;
        all.quits += r.quits;
        all.mostActors = std::max(all.mostActors, r.mostActors);
    }
    // The soak plays the whole game, not just the menu: the level, its
    // resets, a full actor table (where "create actor" must create nothing),
    // the win screen reached both ways, and quitting input in the middle of
    // play.
    EXPECT_GT(all.levelFrames, 0);
    EXPECT_GT(all.levelStarts, 1);
    EXPECT_EQ(all.mostActors, MAX_ACTORS);
    EXPECT_GT(all.fullTableFrames, 0);
    EXPECT_GT(all.winFrames, 0);
    EXPECT_GT(all.shotWins, 0);
    EXPECT_GT(all.finishWins, 0);
    EXPECT_GT(all.quits, 0);
}

// Every game's opening fills the level's actor table, whatever the seed:
// the soak checks it in every run, and here in the opening alone.
TEST(Soak, EveryOpeningFillsTheActorTable) {
    for (uint64_t seed = 1; seed <= 12; seed++) {
        soak::Report r = soak::run(seed, bot::OPENING_END);
        EXPECT_EQ(r.brokenAt, -1) << "seed " << seed << ": " << r.broken;
        EXPECT_GT(r.fullTableFrames, 0) << "seed " << seed;
    }
}

// The headless player, but the fire key (space, its only click in the level
// during the opening) is never pressed in the level: it runs away without
// firing, as a player that cannot fill the table would.
bot::Move neverFiring(bot::Player& player) {
    bot::Move move = player.next();
    if (STATE.currentScene != started_world::LEVEL) return move;
    bot::Typing kept;
    for (int32_t i = 0; i < move.typing.n; i++)
        if (move.typing.bytes[i] != ' ') kept.add(move.typing.bytes[i]);
    move.typing = kept;
    return move;
}

TEST(Soak, FailsAPlayerWhoseOpeningNeverFires) {
    soak::Report r = soak::run(1, FRAMES, neverFiring);
    EXPECT_EQ(r.brokenAt, bot::OPENING_END - 1);
    EXPECT_EQ(r.broken, "an opening that never filled the level's actor table");
    EXPECT_EQ(r.fullTableFrames, 0);
}

} // namespace
