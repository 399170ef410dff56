/*
 * Checks the named variables and the timers of scenes. A variable is looked up in the scene first
 * and then in the globals, and a write to an unknown name creates a global. Timers live in one
 * scene's table, hold seconds, and fire once when they run out. Both tables have a fixed size and
 * a longest name, and whatever does not fit is dropped without changing the state. Each test
 * starts from freshWorld(), so the counts it checks begin at a known value.
 */
#include "fresh_world.h"
#include "world/vars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t MAIN = SCENE_MAIN, LEVEL = SCENE_LEVEL, WIN = SCENE_WIN;

class Variables : public ::testing::Test {
  protected:
    void SetUp() override { freshWorld(); }

    static std::string nameOf(int32_t i) {
        std::string name = "g";
        name += std::to_string(i);
        return name;
    }
    static void fillGlobals() {
        // Goes through WIN, which has none of these names, so each one becomes a new global. It
        // expects the globals to be empty at the start; the value of each is its index.
        for (int32_t i = 0; i < MAX_VARS; i++) setVar(nameOf(i).c_str(), WIN, float(i));
        ASSERT_EQ(STATE.globalVarCount, MAX_VARS);
    }
};

TEST_F(Variables, SceneVariableChangesInPlace) {
    setVar("enemiesLeft", LEVEL, 4);
    // The Level has a single variable, so it sits in slot 0. The write must land there and not
    // create a global of the same name.
    EXPECT_EQ(STATE.scenes[LEVEL].vars[0].value, 4);
    EXPECT_EQ(STATE.scenes[LEVEL].varCount, 1);
    EXPECT_EQ(STATE.globalVarCount, 0);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), 4);
}

TEST_F(Variables, NewNamesGoToTheGlobals) {
    setVar("hits", LEVEL, 1);
    setVar("misses", MAIN, 2);
    // Still 1, the scene's own variable: although both writes named a scene, neither added
    // anything to it.
    EXPECT_EQ(STATE.scenes[LEVEL].varCount, 1);
    EXPECT_EQ(STATE.scenes[MAIN].varCount, 1);
    ASSERT_EQ(STATE.globalVarCount, 2);
    EXPECT_STREQ(STATE.globalVars[0].name, "hits");
    EXPECT_STREQ(STATE.globalVars[1].name, "misses");
    EXPECT_EQ(getVar("hits", WIN), 1);
    initScene(LEVEL);
    EXPECT_EQ(getVar("hits", LEVEL), 1) << "a scene reset keeps the globals";
    setVar("hits", WIN, 3);
    EXPECT_EQ(STATE.globalVarCount, 2) << "an existing global was added again";
    EXPECT_EQ(getVar("hits", MAIN), 3);
}

TEST_F(Variables, SceneVariableHidesTheGlobalOfItsName) {
    // WIN has no variable of this name, so the write makes a global beside the Level's own. From
    // here on the two must stay apart in both directions.
    setVar("enemiesLeft", WIN, 7);
    EXPECT_EQ(STATE.globalVarCount, 1);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), content_facts::initialValue(LEVEL));
    EXPECT_EQ(getVar("enemiesLeft", WIN), 7);
    setVar("enemiesLeft", LEVEL, 2);
    EXPECT_EQ(getVar("enemiesLeft", WIN), 7) << "the Level's write reached the global";
}

TEST_F(Variables, UnknownNamesReadAsZeroAndCreateNothing) {
    EXPECT_EQ(getVar("nothing", LEVEL), 0);
    EXPECT_EQ(getVar("", LEVEL), 0);
    EXPECT_EQ(getVar("Score", MAIN), 0) << "names keep their case";
    EXPECT_EQ(STATE.globalVarCount, 0);
    EXPECT_EQ(STATE.scenes[LEVEL].varCount, 1);
}

TEST_F(Variables, FullGlobalsDropNewNamesButUpdateOldOnes) {
    fillGlobals();
    setVar("oneTooMany", LEVEL, 9);
    EXPECT_EQ(STATE.globalVarCount, MAX_VARS);
    EXPECT_EQ(getVar("oneTooMany", LEVEL), 0);
    // The last slot of the full table, so the search has to run to its very end before a name
    // counts as new.
    setVar(nameOf(MAX_VARS - 1).c_str(), LEVEL, 99);
    EXPECT_EQ(getVar(nameOf(MAX_VARS - 1).c_str(), MAIN), 99);
    setVar("enemiesLeft", LEVEL, 1);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), 1) << "scene variables still change";
}

TEST_F(Variables, NamesLongerThanAFieldNameNothing) {
    const std::string longest(63, 'n');
    setVar(longest.c_str(), LEVEL, 6);
    EXPECT_EQ(getVar(longest.c_str(), WIN), 6);
    const std::string overlong = longest + "n";
    // The name must be refused, not shortened. Cut to 63 bytes it would match the stored name and
    // overwrite its 6 with 8.
    setVar(overlong.c_str(), LEVEL, 8);
    EXPECT_EQ(STATE.globalVarCount, 1) << "an overlong name was stored";
    EXPECT_EQ(getVar(longest.c_str(), WIN), 6) << "an overlong name reached its prefix";
    EXPECT_EQ(getVar(overlong.c_str(), WIN), 0);
}

TEST_F(Variables, SceneIndicesOutOfRangeReachOnlyTheGlobals) {
    setVar("hits", -1, 4);
    // The write through -1 created the global and this one finds it again, so the value becomes 5
    // and the count stays 1.
    setVar("hits", MAX_SCENES, 5);
    EXPECT_EQ(getVar("hits", -1), 5);
    EXPECT_EQ(getVar("hits", MAX_SCENES + 100), 5);
    EXPECT_EQ(STATE.globalVarCount, 1);
}

// ---- timers ----------------------------------------------------------------

class Timers : public ::testing::Test {
  protected:
    void SetUp() override { freshWorld(); }
    // Refers to the scene's fixed place in STATE, so it stays valid after initScene() resets the
    // scene.
    SceneState& level = STATE.scenes[LEVEL];

    static std::string timerName(int32_t i) {
        std::string name = "t";
        name += std::to_string(i);
        return name;
    }
};

TEST_F(Timers, StartAndRestartOneEntryPerName) {
    startTimer("t", LEVEL, 500);
    ASSERT_EQ(level.timerCount, 1);
    EXPECT_STREQ(level.timers[0].name, "t");
    EXPECT_EQ(level.timers[0].remaining, 0.5f);
    EXPECT_EQ(level.timers[0].fired, 0);
    // Sets by hand the state of a timer that has run out. The restart must clear fired as well as
    // set the time, or the old event would still appear to be pending.
    level.timers[0].remaining = 0;
    level.timers[0].fired = 1; // ran out this frame
    startTimer("t", LEVEL, 2000);
    EXPECT_EQ(level.timerCount, 1);
    EXPECT_EQ(level.timers[0].remaining, 2.0f);
    EXPECT_EQ(level.timers[0].fired, 0);
}

TEST_F(Timers, ConvertMillisecondsInSinglePrecision) {
    const struct {
        float ms;
        float seconds;
    } cases[] = {{0, 0}, {-250, -0.25f}, {33, 33.0f / 1000.0f}, {1, 0.001f}};
    for (const auto& c : cases) {
        startTimer("t", LEVEL, c.ms);
        EXPECT_EQ(level.timers[0].remaining, c.seconds) << c.ms << " ms";
    }
}

TEST_F(Timers, FullTableIgnoresNewNamesButRestartsOldOnes) {
    for (int32_t i = 0; i < MAX_TIMERS; i++) startTimer(timerName(i).c_str(), LEVEL, 100);
    startTimer("extra", LEVEL, 100);
    EXPECT_EQ(level.timerCount, MAX_TIMERS);
    for (const Timer& timer : level.timers) EXPECT_STRNE(timer.name, "extra");
    // The names were started in order from t0, so t15 sits in slot 15. Its restart works although
    // the table is full, because it needs no new slot.
    startTimer("t15", LEVEL, 3000);
    EXPECT_EQ(level.timers[15].remaining, 3.0f);
}

TEST_F(Timers, BelongToTheirSceneAndEndWithItsReset) {
    startTimer("t", LEVEL, 500);
    EXPECT_EQ(STATE.scenes[WIN].timerCount, 0);
    startTimer("t", WIN, 100);
    // The timer of the same name in WIN, started with 100 ms, must not have changed the Level's
    // 0.5 s.
    EXPECT_EQ(level.timers[0].remaining, 0.5f);
    initScene(LEVEL);
    EXPECT_EQ(level.timerCount, 0);
    EXPECT_EQ(STATE.scenes[WIN].timerCount, 1);
}

TEST_F(Timers, IgnoreBadScenesAndOverlongNames) {
    const State& before = snapshot();
    startTimer("t", -1, 100);
    startTimer("t", MAX_SCENES, 100);
    // 64 bytes is one more than fits. The comparison with the snapshot also shows that no part of
    // the name was written into a free slot.
    startTimer(std::string(64, 't').c_str(), LEVEL, 100);
    EXPECT_EQ(level.timerCount, 0);
    EXPECT_TRUE(unchangedSince(before));
    startTimer(std::string(63, 't').c_str(), LEVEL, 100);
    EXPECT_EQ(level.timerCount, 1);
}

// A running timer counts down by the step; one that reaches 0, or passes it,
// stops at 0 and fires. A stopped timer, or one never started, stays.
TEST_F(Timers, CountDownAndFireOnReachingZero) {
    // The third case lands exactly on 0 and fires. The last one starts at 0 and does not, so a
    // timer that has run out fires once and not again in each later frame. A value of -1 is left
    // alone and not raised to 0.
    const struct {
        float remaining, dt, after;
        bool fires;
    } cases[] = {{0.5f, 0.05f, 0.45f, false}, {0.03f, 0.05f, 0, true}, {0.05f, 0.05f, 0, true},
                 {0.5f, 0, 0.5f, false},      {-1, 0.05f, -1, false},  {0, 0.05f, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remaining << " s left, " << c.dt << " s step");
        // Fills the entry directly, with fired at 0, so each case picks its exact start value
        // without the conversion from milliseconds.
        level.timers[0] = {"t", c.remaining, 0};
        level.timerCount = 1;
        countDownTimers(LEVEL, c.dt);
        EXPECT_EQ(level.timers[0].remaining, c.after);
        EXPECT_EQ(level.timers[0].fired, c.fires);
    }
}

TEST_F(Timers, CountDownOnlyTheirScenesTimers) {
    startTimer("t", LEVEL, 500);
    startTimer("t", WIN, 500);
    // Taken while both timers run, so a count-down that strayed into another scene through a bad
    // index would show as a change.
    const State& before = snapshot();
    countDownTimers(-1, 0.1f);
    countDownTimers(MAX_SCENES, 0.1f);
    EXPECT_TRUE(unchangedSince(before));
    countDownTimers(WIN, 0.1f);
    EXPECT_EQ(level.timers[0].remaining, 0.5f);
    EXPECT_EQ(STATE.scenes[WIN].timers[0].remaining, 0.4f);
}

} // namespace
