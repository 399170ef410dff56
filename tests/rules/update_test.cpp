#include "case_name.h"
#include "game_world.h"
#include "rules/actions.h"
#include "rules/conditions.h"
#include "rules/update.h"
#include "world/vars.h"

#include <cmath>

using namespace game;

namespace {

// ---- checkCollision ---------------------------------------------------------

struct BoxCase {
    float x, y; // of b; a is 24 x 24 at (100, 100), b 16 x 16
    bool collide;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << "b at " << c.x << " " << c.y;
}

class Boxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Boxes, OverlapStrictly) {
    Actor a{nullptr, 100, 100, 0, 1, 0, 24, 24};
    Actor b{nullptr, GetParam().x, GetParam().y, 0, 1, 4, 16, 16};
    EXPECT_EQ(checkCollision(&a, &b), GetParam().collide);
    EXPECT_EQ(checkCollision(&b, &a), GetParam().collide);
}

INSTANTIATE_TEST_SUITE_P(Edges, Boxes,
                         ::testing::Values(BoxCase{110, 110, true}, BoxCase{123.9f, 100, true},
                                           BoxCase{124, 100, false}, BoxCase{84, 100, false},
                                           BoxCase{84.1f, 123.9f, true}, BoxCase{100, 124, false},
                                           BoxCase{100, 84, false}, BoxCase{NAN, 100, false},
                                           BoxCase{100, NAN, false}),
                         CaseName());

TEST(Collision, NeedsBothActorsActive) {
    Actor a{nullptr, 0, 0, 0, 1, 0, 24, 24};
    Actor b = a;
    EXPECT_TRUE(checkCollision(&a, &b));
    b.active = 0;
    EXPECT_FALSE(checkCollision(&a, &b));
    EXPECT_FALSE(checkCollision(&b, &a));
}

// ---- update -----------------------------------------------------------------

class Update : public ::testing::Test {
  protected:
    void SetUp() override {
        startGame();
        ASSERT_TRUE(enteredLevel());
    }
    SceneState& level() { return scene(LEVEL); }
};

TEST_F(Update, DoesNothingWithoutACurrentScene) {
    STATE.currentScene = -1;
    STATE.clicked = 1;
    const State& before = snapshot();
    update(0.05f);
    EXPECT_TRUE(unchangedSince(before));
}

TEST_F(Update, SceneStartedFiresOnceAfterEachReset) {
    scene(LEVEL).vars[0].value = 2;
    frame();
    EXPECT_EQ(level().started, 1);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), ENEMIES_AT_START);
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START));
    execActionText("hide text ECount", nullptr);
    frame();
    EXPECT_EQ(text("ECount")->x, 0.0f) << "only rule 30 ran: not started again";
}

TEST_F(Update, SceneStartedRunsBeforeTheActorsAreUpdated) {
    // A click on the Menu's first frame: its start rules show the texts, then
    // the Start button's rule goes to the Level and empties them.
    STATE.currentScene = MENU;
    const started_world::ButtonWalk walk = started_world::walkToStartButton();
    STATE.pointerX = walk.endX;
    STATE.pointerY = walk.endY;
    frame({.click = true});
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_EQ(STATE.textCount, 0);
}

TEST_F(Update, SceneStartedRunsBeforeTheScenesOwnUpdateRules) {
    // The counter was left at 0: rule 28 sets it to 5 before rule 31 could
    // see 0 and go to the Win scene.
    scene(LEVEL).vars[0].value = 0;
    frame();
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START));
    EXPECT_EQ(text("ECount")->x, 8.0f);
}

TEST_F(Update, PairsAreCollectedBeforeAnyRuleMovesAnActor) {
    // Enemy1 overlaps the Player at the start of the update; its rules move
    // it away, but the pair of this update resets the Level.
    levelActor(ENEMY1).y = 100;
    levelActor(ENEMY1).angle = 0;
    frame();
    EXPECT_EQ(level().started, 0) << "the Level was reset";
    EXPECT_EQ(levelActor(ENEMY1).y, levelActor(ENEMY1).tmpl->y);
}

TEST_F(Update, PairsHoldTheCollidingActiveActorsInSlotOrder) {
    // Enemy1, Enemy2, Enemy3 and the Finish block overlap away from the
    // Player, so no rule resets the Level; Enemy2 is removed, and the Gun,
    // which never collides, overlaps them too. The enemies then step toward
    // the Player, but the pairs stay as this update collected them.
    for (int32_t slot : {GUN, ENEMY1, ENEMY2, ENEMY2 + 1, FINISH}) {
        levelActor(slot).x = 40;
        levelActor(slot).y = 200;
    }
    levelActor(ENEMY2).active = 0;
    frame();
    const SceneState& s = level();
    ASSERT_EQ(s.pairCount, 3);
    const Actor* expected[3][2] = {{&levelActor(ENEMY1), &levelActor(ENEMY2 + 1)},
                                   {&levelActor(ENEMY1), &levelActor(FINISH)},
                                   {&levelActor(ENEMY2 + 1), &levelActor(FINISH)}};
    for (int32_t k = 0; k < 3; k++) {
        EXPECT_EQ(s.pairs[k].first, expected[k][0]) << "pair " << k;
        EXPECT_EQ(s.pairs[k].second, expected[k][1]) << "pair " << k;
    }
}

TEST_F(Update, StoresAtMost1024PairsInIJOrder) {
    // Scene 9 has no content and no rules: 256 overlapping Finish blocks.
    SceneState& s = scene(9);
    for (int32_t i = 0; i < MAX_ACTORS; i++)
        s.actors[i] = {&S2_TEMPLATES[8], 0, 0, 0, 1, 5, 16, 16};
    s.actorCount = MAX_ACTORS;
    s.actors[1].active = 0;
    STATE.currentScene = 9;
    update(0.033f);
    ASSERT_EQ(s.pairCount, MAX_PAIRS);
    int32_t k = 0;
    for (int32_t i = 0; i < MAX_ACTORS && k < MAX_PAIRS; i++) {
        if (i == 1) continue;
        for (int32_t j = i + 1; j < MAX_ACTORS && k < MAX_PAIRS; j++) {
            if (j == 1) continue;
            ASSERT_EQ(s.pairs[k].first, &s.actors[i]) << "pair " << k;
            ASSERT_EQ(s.pairs[k].second, &s.actors[j]) << "pair " << k;
            k++;
        }
    }
}

// The countdown itself is the timer store's (world/vars); an update runs it
// once with its time step and ends with no timer fired.
TEST_F(Update, CountsTheTimersDownOnceAndEndsWithNoneFired) {
    level().timers[0] = {"ending", 0.05f, 0};
    level().timers[1] = {"running", 0.5f, 0};
    level().timerCount = 2;
    update(0.05f);
    EXPECT_EQ(level().timers[0].remaining, 0.0f);
    EXPECT_EQ(level().timers[1].remaining, 0.5f - 0.05f);
    EXPECT_EQ(level().timers[0].fired, 0);
    EXPECT_FALSE(evalCondText("timer ending fires", EVENT_SCENE_UPDATE, nullptr));
}

TEST_F(Update, ASceneChangeMidUpdateFinishesTheOldScene) {
    // Rule 31 goes to Win in the scene's own walk; the Level's actors still
    // get their turn (in the Win scene's world), the camera still moves and
    // the click is still cleared.
    scene(LEVEL).started = 1;
    scene(LEVEL).vars[0].value = 0;
    frame({.keys = "d", .click = true});
    EXPECT_EQ(STATE.currentScene, WIN);
    EXPECT_EQ(levelActor(PLAYER).x, S2_TEMPLATES[0].x + D_STEP);
    EXPECT_EQ(scene(LEVEL).actorCount, FIRST_FREE) << "\"create actor\" now looks in the Win scene";
    EXPECT_FLOAT_EQ(STATE.camX, D_STEP * DEFAULT_FOLLOW_LERP); // a share of the step
    EXPECT_EQ(STATE.clicked, 0);
    EXPECT_EQ(scene(WIN).started, 0);
    frame();
    EXPECT_EQ(scene(WIN).started, 1);
    EXPECT_EQ(textsShown(), textsShownAtStart(WIN));
}

TEST_F(Update, ActorsCreatedDuringThePassAreUpdatedInIt) {
    const Actor& gun = levelActor(GUN);
    STATE.pointerX = int32_t(gun.x) + 100; // straight to the right of the Gun
    STATE.pointerY = int32_t(gun.y);
    const float gunX = gun.x;
    frame({.click = true});
    ASSERT_EQ(level().actorCount, FIRST_FREE + 1);
    const Actor& bullet = levelActor(FIRST_FREE);
    EXPECT_EQ(bullet.angle, 0.0f);
    EXPECT_EQ(bullet.x, gunX + 6) << "stepped once in the same pass";
}

TEST_F(Update, InactiveActorsGetNoUpdate) {
    levelActor(PLAYER).active = 0;
    const float y = levelActor(PLAYER).y;
    frame({.keys = "w"});
    EXPECT_EQ(levelActor(PLAYER).y, y);
}

TEST_F(Update, TheCameraMovesLastTowardItsTarget) {
    // The Player starts following itself during the actor pass; the camera
    // step after it already moves toward the Player.
    frame({.keys = "d"});
    EXPECT_EQ(STATE.followTarget, &levelActor(PLAYER));
    EXPECT_FLOAT_EQ(STATE.camX, D_STEP * DEFAULT_FOLLOW_LERP); // a share of the step
    EXPECT_FLOAT_EQ(STATE.camY, 0.0f);
}

// The target stands at (targetX, 100); the camera starts at (0, 0).
struct CameraCase {
    float lerp, targetX, camX, camY;
};

void PrintTo(const CameraCase& c, std::ostream* os) {
    *os << "lerp " << c.lerp << " target x " << c.targetX;
}

class Camera : public Update, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(Camera, CoversItsShareOfTheWay) {
    Actor target = levelActor(GUN);
    target.x = GetParam().targetX;
    target.y = 100;
    STATE.followTarget = &target;
    STATE.followOffsetX = -160;
    STATE.followOffsetY = -120;
    STATE.followLerp = GetParam().lerp;
    STATE.currentScene = WIN; // no rule touches the camera there
    update(0.033f);
    EXPECT_FLOAT_EQ(STATE.camX, GetParam().camX);
    EXPECT_FLOAT_EQ(STATE.camY, GetParam().camY);
}

INSTANTIATE_TEST_SUITE_P(Lerps, Camera,
                         ::testing::Values(CameraCase{0.1f, 200, 4, -2},
                                           CameraCase{0.1f, 160, 0, -2}, CameraCase{0, 200, 4, -2},
                                           CameraCase{-1, 200, 4, -2},
                                           CameraCase{0.5f, 200, 20, -10}),
                         CaseName());

TEST_F(Update, ClearsTheClickAndTheFiredFlagsAtTheEnd) {
    STATE.currentScene = WIN;
    scene(WIN).started = 1;
    scene(WIN).timers[0] = {"t", 0, 1};
    scene(WIN).timerCount = 1;
    STATE.clicked = 1;
    level().vars[0].value = 3;
    update(0.033f);
    EXPECT_EQ(scene(WIN).timers[0].fired, 0);
    EXPECT_EQ(STATE.clicked, 0);
    EXPECT_EQ(STATE.currentScene, LEVEL) << "the click was seen by rule 35 first";
}

} // namespace
