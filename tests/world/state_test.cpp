#include "world/state.h"

#include <gtest/gtest.h>

TEST(InitState, GivesTheStartValues) {
    STATE.currentScene = 3;
    STATE.keys[uint8_t('W')] = 1;
    STATE.built[2] = 1;
    STATE.textCount = 4;
    STATE.pointerX = 7;
    initState();
    EXPECT_EQ(STATE.fbWidth, 320);
    EXPECT_EQ(STATE.fbHeight, 240);
    EXPECT_EQ(STATE.camX, 0.0f);
    EXPECT_EQ(STATE.camY, 0.0f);
    EXPECT_EQ(STATE.followTarget, nullptr);
    EXPECT_EQ(STATE.followLerp, 0.1f);
    EXPECT_EQ(STATE.pointerX, 160);
    EXPECT_EQ(STATE.pointerY, 120);
    EXPECT_EQ(STATE.clicked, 0);
    EXPECT_EQ(STATE.textCount, 0);
    EXPECT_EQ(STATE.currentScene, -1);
    for (uint8_t key : STATE.keys) EXPECT_EQ(key, 0);
    for (uint8_t built : STATE.built) EXPECT_EQ(built, 0);
}
