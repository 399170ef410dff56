#include "case_name.h"
#include "game_world.h"
#include "rules/actions.h"
#include "rules/events.h"
#include "world/vars.h"

#include <vector>

using namespace game;

namespace {

class Dispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        startGame();
        ASSERT_TRUE(enteredLevel());
        STATE.keys[uint8_t('W')] = 1; // every Level Player walk moves it up a step
    }
    Actor& player() { return levelActor(PLAYER); }
};

TEST_F(Dispatch, AnActorRunsTheListOfItsOwnTemplate) {
    fireActorEvent(&player(), EVENT_SCENE_UPDATE);
    EXPECT_EQ(player().y, Y_AFTER_W);
    // Scene 0's Player bears the same name but has no rules.
    Actor& mainPlayer = actor(MAIN, 0);
    mainPlayer.tmpl = &S0_TEMPLATES[0];
    const float y = mainPlayer.y;
    fireActorEvent(&mainPlayer, EVENT_SCENE_UPDATE);
    EXPECT_EQ(mainPlayer.y, y);
}

TEST_F(Dispatch, ActorEventsWithoutRulesToRunDoNothing) {
    Template foreign = S2_TEMPLATES[0]; // a copy: not one of the content's
    Actor stranger = player();
    stranger.tmpl = &foreign;
    Actor noTemplate = player();
    noTemplate.tmpl = nullptr;
    const State& before = snapshot();
    fireActorEvent(nullptr, EVENT_SCENE_UPDATE);
    fireActorEvent(&noTemplate, EVENT_SCENE_UPDATE);
    fireActorEvent(&stranger, EVENT_SCENE_UPDATE);
    EXPECT_TRUE(unchangedSince(before));
    EXPECT_EQ(stranger.y, player().y);
}

TEST_F(Dispatch, AnInactiveActorStillReceivesItsEvent) {
    player().active = 0;
    fireActorEvent(&player(), EVENT_ACTOR_REMOVED);
    EXPECT_EQ(player().y, Y_AFTER_W);
}

TEST_F(Dispatch, SceneEventsRunOnlyTheListsOfTheScenesWithContent) {
    // The indices past the content's scenes, those outside the state, and
    // the content's scenes whose own list is empty.
    std::vector<int32_t> quiet = {-1, SCENE_COUNT, MAX_SCENES - 1, MAX_SCENES};
    for (int32_t s = 0; s < SCENE_COUNT; s++)
        if (SCENES[s].actions.count == 0) quiet.push_back(s);
    const State& before = snapshot();
    for (int32_t s : quiet) fireSceneEvent(s, EVENT_SCENE_STARTED);
    EXPECT_TRUE(unchangedSince(before));
    fireSceneEvent(MENU, EVENT_SCENE_STARTED);
    EXPECT_FALSE(unchangedSince(before)) << "the menu's own rules show its texts";
}

TEST_F(Dispatch, EventsReachOnlyTheListsThatAnswerThem) {
    // The Level's scene rules do not answer "actor created", nor does a
    // template answer "scene started".
    fireSceneEvent(LEVEL, EVENT_ACTOR_CREATED);
    EXPECT_EQ(STATE.textCount, 0);
    STATE.keys[uint8_t('W')] = 0;
    STATE.pointerX = 0;
    Actor& bullet = player();
    bullet.tmpl = &S2_TEMPLATES[2];
    const float x = bullet.x;
    fireActorEvent(&bullet, EVENT_SCENE_STARTED);
    EXPECT_EQ(bullet.angle, 0.0f);
    EXPECT_EQ(bullet.x, x);
}

TEST_F(Dispatch, EachConditionSeesTheEffectsOfTheRulesBeforeIt) {
    // An enemy hit by a bullet: rule 24 removes it, rule 25 still holds (the
    // pair stays) and counts it, and rule 31 then sees the count reach 0.
    scene(LEVEL).vars[0].value = 1;
    Actor& enemy = levelActor(ENEMY1);
    execActionText("create actor Bullet 160 24", nullptr);
    clearPairs(LEVEL);
    addPair(LEVEL, &enemy, &levelActor(FIRST_FREE));
    const int32_t rules[] = {24, 25, 31};
    processActions(rules, 3, EVENT_SCENE_UPDATE, &enemy);
    EXPECT_EQ(enemy.active, 0);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), 0.0f);
    EXPECT_EQ(STATE.currentScene, WIN);
}

TEST_F(Dispatch, TheWalkGoesOnInTheSceneAnActionMovedTo) {
    // Rule 31 goes to Win, which empties the texts; rule 30 then finds no
    // ECount and adds a new one at the origin.
    execActionText("show text ECount at 8 4 1 x", nullptr);
    scene(LEVEL).vars[0].value = 0;
    const int32_t rules[] = {31, 30};
    processActions(rules, 2, EVENT_SCENE_UPDATE, nullptr);
    EXPECT_EQ(STATE.currentScene, WIN);
    ASSERT_NE(text("ECount"), nullptr);
    EXPECT_EQ(text("ECount")->x, 0.0f);
    EXPECT_EQ(text("ECount")->scale, 8);
}

TEST_F(Dispatch, RuleNumbersOutsideTheTableAreSkipped) {
    const int32_t rules[] = {-1, RULE_COUNT, 3};
    processActions(rules, 3, EVENT_SCENE_UPDATE, &player());
    EXPECT_EQ(player().y, Y_AFTER_W);
}

// The Player's click rule creates a Bullet, whose "actor created" rule turns
// it toward the pointer: two nested walks. g_eventDepth stands for the walks
// already under way around them.
struct DepthCase {
    int32_t depthBefore;
    bool playerRuns, bulletRuns;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.depthBefore << " walks under way";
}

class NestingBound : public Dispatch, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(NestingBound, StopsDispatchingAtSixtyFourWalks) {
    STATE.clicked = 1;
    STATE.pointerX = 0;
    STATE.pointerY = 0;
    g_eventDepth = GetParam().depthBefore;
    const float y = player().y;
    fireActorEvent(&player(), EVENT_SCENE_UPDATE);
    EXPECT_EQ(g_eventDepth, GetParam().depthBefore);
    EXPECT_EQ(player().y != y, GetParam().playerRuns);
    bool bulletExists = scene(LEVEL).actorCount == FIRST_FREE + 1;
    EXPECT_EQ(bulletExists, GetParam().playerRuns);
    EXPECT_EQ(bulletExists && levelActor(FIRST_FREE).angle != 0.0f, GetParam().bulletRuns);
    g_eventDepth = 0;
}

INSTANTIATE_TEST_SUITE_P(Depths, NestingBound,
                         ::testing::Values(DepthCase{0, true, true}, DepthCase{62, true, true},
                                           DepthCase{63, true, false}, DepthCase{64, false, false}),
                         CaseName());

} // namespace
