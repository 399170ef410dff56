/*
 * Checks that initState() and startWorld() bring a used STATE back to its start values. Each test
 * first writes values that differ from these, then makes the call and compares, with
 * expectStartValues() covering the part that both calls must set alike. startWorld() has more to
 * do: it leaves scene 1 current and built, the other scenes reset but not built, the globals empty
 * and the random numbers seeded.
 */
#include "content_facts.h"
#include "world/pairs.h"
#include "world/scenes.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The start values that the screen, the camera, the pointer and the input get.
void expectStartValues() {
    EXPECT_EQ(STATE.fbWidth, 320);
    EXPECT_EQ(STATE.fbHeight, 240);
    EXPECT_EQ(STATE.camX, 0.0f);
    EXPECT_EQ(STATE.camY, 0.0f);
    EXPECT_EQ(STATE.followTarget, nullptr);
    EXPECT_EQ(STATE.followLerp, 0.1f);
    // The pointer starts in the middle of the 320 by 240 picture: 160 and 120.
    EXPECT_EQ(STATE.pointerX, 160);
    EXPECT_EQ(STATE.pointerY, 120);
    EXPECT_EQ(STATE.clicked, 0);
    EXPECT_EQ(STATE.textCount, 0);
    for (uint8_t key : STATE.keys) EXPECT_EQ(key, 0);
}

} // namespace

TEST(InitState, GivesTheStartValues) {
    STATE.currentScene = 3;
    STATE.keys[uint8_t('W')] = 1;
    STATE.built[2] = 1;
    STATE.textCount = 4;
    STATE.pointerX = 7;
    initState();
    expectStartValues();
    EXPECT_EQ(STATE.currentScene, -1);
    for (uint8_t built : STATE.built) EXPECT_EQ(built, 0);
}

// The world right after start-up, before the first frame, from a STATE that
// earlier play left behind.
TEST(StartWorld, StartsOnTheBuiltMenuWithEveryOtherSceneResetButNotBuilt) {
    // Gives a known base, with all counts at 0, whatever tests ran before in this process. The
    // leftovers below are then laid on top.
    std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
    STATE.currentScene = 2;
    STATE.built[2] = 1;
    STATE.built[3] = 1;
    STATE.textCount = 3;
    STATE.camX = 40;
    STATE.camY = -12;
    STATE.followTarget = &STATE.scenes[2].actors[0];
    STATE.pointerX = 7;
    STATE.pointerY = 300;
    STATE.clicked = 1;
    STATE.keys[uint8_t('W')] = 1;
    STATE.scenes[2].started = 1;
    STATE.scenes[2].actorCount = 40;
    STATE.scenes[2].timerCount = 2;
    STATE.globalVarCount = 3;
    // Added last, once the scene's other leftovers are in place, so that start-up has a real pair
    // to drop.
    addPair(2, &STATE.scenes[2].actors[0], &STATE.scenes[2].actors[2]);

    startWorld(7);

    EXPECT_EQ(STATE.currentScene, 1);
    for (int32_t scene = 0; scene < MAX_SCENES; scene++)
        EXPECT_EQ(STATE.built[scene], scene == 1) << "scene " << scene;
    EXPECT_GT(STATE.scenes[1].actorCount, 0); // the start button
    EXPECT_EQ(STATE.scenes[2].actorCount,
              content_facts::initialActorCount(2)); // the level's, ready
    EXPECT_EQ(STATE.scenes[2].timerCount, 0);
    EXPECT_EQ(STATE.scenes[2].started, 0);
    EXPECT_EQ(STATE.scenes[2].varCount, 1);
    EXPECT_EQ(STATE.scenes[3].actorCount, 0);
    EXPECT_EQ(STATE.globalVarCount, 0);
    expectStartValues();
    EXPECT_EQ(STATE.scenes[2].pairCount, 0);
    EXPECT_TRUE(pairsHolding(2, &STATE.scenes[2].actors[0]).empty());
    // The seed makes a run repeatable.
    int drawn = std::rand();
    // Seeding again with 7 and drawing gives the same number only if startWorld() passed its
    // argument to srand and drew nothing afterwards.
    std::srand(7);
    EXPECT_EQ(std::rand(), drawn);
}
