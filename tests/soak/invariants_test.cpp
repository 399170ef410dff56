// The soak and the fuzz targets trust brokenInvariant() to notice a broken
// state: it must hold for the game as it starts and plays, and name each kind
// of breakage.
#include "case_name.h"
#include "invariants.h"
#include "level_entry.h"
#include "started_world.h"
#include "world/pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using started_world::LEVEL;

// An empty string means that no promise is broken. It is asked for twice, right after the start
// and again after 30 frames in the level.
TEST(Invariants, HoldForTheGameAsItStartsAndPlays) {
    started_world::startGame();
    EXPECT_EQ(invariants::brokenInvariant(), "");
    ASSERT_TRUE(enteredLevel());
    started_world::playFrames(30);
    EXPECT_EQ(invariants::brokenInvariant(), "");
}

// One way to break the state. breakIt is a plain function pointer, so its lambda can capture
// nothing and works on globals such as STATE.
struct Breakage {
    const char* name;
    void (*breakIt)();
    const char* reported; // a part of the description
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the struct's raw bytes.
void PrintTo(const Breakage& breakage, std::ostream* os) {
    *os << breakage.name;
}

SceneState& level() {
    return STATE.scenes[LEVEL];
}

// The count rows use the capacity plus one, because a count equal to the capacity is still a
// legal, full table.
const Breakage BREAKAGES[] = {
    {"ActorCountOverCapacity", [] { level().actorCount = MAX_ACTORS + 1; }, "actorCount"},
    {"NegativePairCount", [] { level().pairCount = -1; }, "pairCount"},
    {"TimerCountOverCapacity", [] { level().timerCount = MAX_TIMERS + 1; }, "timerCount"},
    {"TextCountOverCapacity", [] { STATE.textCount = MAX_TEXTS + 1; }, "textCount"},
    {"GlobalCountOverCapacity", [] { STATE.globalVarCount = MAX_VARS + 1; }, "globalVarCount"},
    {"SlotWithoutTemplate", [] { level().actors[3].tmpl = nullptr; }, "without a template"},
    {"TemplateOfAnotherScene", [] { level().actors[3].tmpl = &S1_TEMPLATES[0]; },
     "another scene's template"},
    {"BoxThatDoesNotFitTheSprite", [] { level().actors[0].w = 16; }, "box"},
    {"PointerRightOfTheScreen", [] { STATE.pointerX = SCREEN_WIDTH; }, "pointerX"},
    {"PointerAboveTheScreen", [] { STATE.pointerY = -1; }, "pointerY"},
    {"LowerCaseKeyFlag", [] { STATE.keys[uint8_t('w')] = 1; }, "lower-case"},
    {"PairOutsideItsScene",
     [] {
         level().pairs[0] = {&STATE.scenes[1].actors[0], &level().actors[1]};
         level().pairCount = 1;
     },
     "outside"},
    {"PairInTheWrongOrder",
     [] {
         // Both actors belong to the level, so only their order is wrong: slot 2 comes before slot
         // 0.
         level().pairs[0] = {&level().actors[2], &level().actors[0]};
         level().pairCount = 1;
     },
     "lower slot"},
    {"PairWrittenPastTheIndex",
     [] {
         // Slots 0 and 2 are in the level and in order; the pair is wrong only because it is
         // written straight into the array.
         clearPairs(LEVEL);
         level().pairs[0] = {&level().actors[0], &level().actors[2]};
         level().pairCount = 1;
     },
     "pair index"},
    {"FollowTargetOutsideTheState",
     [] {
         // Static, so that followTarget still points at a living actor when the check runs after
         // this lambda has returned.
         static Actor stray;
         STATE.followTarget = &stray;
     },
     "followTarget"},
    {"UnterminatedTextName",
     [] {
         STATE.textCount = 1;
         // Fills the whole array, leaving no terminating zero; the count of 1 puts this entry in
         // use.
         std::memset(STATE.texts[0].name, 'x', sizeof STATE.texts[0].name);
     },
     "name runs past"},
    {"TwoTimersOfOneName",
     [] {
         level().timerCount = 2;
         std::strcpy(level().timers[0].name, "t");
         std::strcpy(level().timers[1].name, "t");
     },
     "two timers"},
    {"WritingToASceneWithoutContent",
     [] { STATE.scenes[std::min(SCENE_COUNT, MAX_SCENES - 1)].actorCount = 1; }, "without content"},
    {"EventWalkLeftOpen", [] { g_eventDepth = 1; }, "event walk"},
};

class Invariants : public testing::TestWithParam<Breakage> {
  protected:
    // Each case starts the game anew, so one breakage in STATE does not carry over to the next.
    void SetUp() override {
        started_world::startGame();
        ASSERT_TRUE(enteredLevel());
        started_world::playFrames(2);
    }
    // EventWalkLeftOpen leaves this global, which is not a member of STATE, at 1.
    void TearDown() override { g_eventDepth = 0; }
};

// A breakage that goes unnoticed gives an empty report, in which the expected part is not found,
// so the case fails.
TEST_P(Invariants, NameWhatBroke) {
    GetParam().breakIt();
    EXPECT_NE(invariants::brokenInvariant().find(GetParam().reported), std::string::npos)
        << "reported: \"" << invariants::brokenInvariant() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Breakages, Invariants, testing::ValuesIn(BREAKAGES), ByName());

} // namespace
