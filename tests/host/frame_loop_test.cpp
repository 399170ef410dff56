#include "host/main_loop.h"

#include "world/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

struct DtCase {
    int64_t previousStart, start;
    float dt;
};

TEST(FrameDt, IsTheMillisecondsBetweenFrameStartsCappedAtDtMax) {
    const DtCase cases[] = {
        {0, 20, 0.02f},
        {0, 49, 0.049f},
        {0, 50, 0.05f},
        {0, 51, 0.05f},
        {0, 80, 0.05f},
        {500, 500, 0.0f},
        {5000, 60000, 0.05f}, // a long pause, the game stopped and resumed
        // A clock far from its zero point: the difference is taken in
        // integers, before any float could round it away.
        {1'000'000'000'000, 1'000'000'000'020, 0.02f},
    };
    for (const DtCase& c : cases)
        EXPECT_EQ(frameDt(c.previousStart, c.start), c.dt) << c.previousStart << " -> " << c.start;
}

TEST(FrameSleepMs, SleepsWhatIsLeftOfTheBudget) {
    const int64_t cases[][2] = {{0, 33}, {10, 23}, {32, 1}, {33, 0}, {34, 0}, {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(frameSleepMs(c[0]), c[1]) << "elapsed " << c[0];
}

int64_t monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TEST(NowMs, ReadsTheMonotonicClockInMilliseconds) {
    int64_t before = monotonicMs();
    int64_t now = now_ms();
    int64_t after = monotonicMs();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

// The world right after start-up, before the first frame, from a STATE that
// earlier play left behind.
TEST(SetUpWorld, StartsOnTheBuiltMenuWithEveryOtherSceneResetButNotBuilt) {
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

    setUpWorld();

    EXPECT_EQ(STATE.currentScene, 1);
    for (int32_t scene = 0; scene < MAX_SCENES; scene++)
        EXPECT_EQ(STATE.built[scene], scene == 1) << "scene " << scene;
    EXPECT_GT(STATE.scenes[1].actorCount, 0); // the start button
    EXPECT_EQ(STATE.scenes[2].actorCount, 8); // the level's initial actors, ready
    EXPECT_EQ(STATE.scenes[2].timerCount, 0);
    EXPECT_EQ(STATE.scenes[2].started, 0);
    EXPECT_EQ(STATE.scenes[2].varCount, 1);
    EXPECT_EQ(STATE.scenes[3].actorCount, 0);
    EXPECT_EQ(STATE.textCount, 0);
    EXPECT_EQ(STATE.globalVarCount, 0);
    EXPECT_EQ(STATE.pointerX, 160);
    EXPECT_EQ(STATE.pointerY, 120);
    EXPECT_EQ(STATE.camX, 0.0f);
    EXPECT_EQ(STATE.camY, 0.0f);
    EXPECT_EQ(STATE.followTarget, nullptr);
    EXPECT_EQ(STATE.clicked, 0);
    EXPECT_EQ(STATE.keys[uint8_t('W')], 0);
    EXPECT_EQ(STATE.fbWidth, 320);
    EXPECT_EQ(STATE.fbHeight, 240);
}

} // namespace
