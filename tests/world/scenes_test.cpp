/*
 * Checks how a scene gets its contents, by reset (initScene) or by build (buildScene), and how
 * sprites size actors and names find scenes. Both ways recreate the actors from the content's
 * templates and drop the pairs that pointed at the old ones. A reset also restores the scene's own
 * variable, its timers and its started flag, while a build leaves those and sets the built flag.
 * Typically a test disturbs STATE first, makes the call, then checks both what was renewed and
 * what had to survive.
 */
#include "content/images.h"
#include "content/zephyr_outpost_pack.h"
#include "fresh_world.h"
#include "world/pairs.h"
#include "world/vars.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t LEVEL = SCENE_LEVEL;

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override { freshWorld(); }
};

// Right after a reset or a build, a scene holds one actor for each of its
// initial templates, in template order: at the template's place, unturned,
// active, with its sprite and that image's size (a box without one).
void expectInitialActors(int32_t scene) {
    const SceneContent& content = SCENES[scene];
    // Counts initial templates only, so it falls behind i as soon as a template is skipped.
    int32_t slot = 0;
    for (int32_t i = 0; i < content.templateCount; i++) {
        const Template& t = content.templates[i];
        if (!t.initial) continue;
        SCOPED_TRACE(testing::Message() << "scene " << scene << " slot " << slot << " " << t.name);
        // Stops before a slot past the count is read. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_LT(slot, STATE.scenes[scene].actorCount);
        const Actor& actor = STATE.scenes[scene].actors[slot++];
        bool image = t.sprite >= 0 && t.sprite < IMAGE_COUNT;
        // Compares addresses: an actor points at its template in the content and holds no copy of
        // it.
        EXPECT_EQ(actor.tmpl, &t);
        EXPECT_EQ(actor.x, t.x);
        EXPECT_EQ(actor.y, t.y);
        EXPECT_EQ(actor.angle, 0.0f);
        EXPECT_EQ(actor.active, 1);
        EXPECT_EQ(actor.sprite, t.sprite);
        EXPECT_EQ(actor.w, image ? IMAGES[t.sprite].width : NO_IMAGE_SIDE);
        EXPECT_EQ(actor.h, image ? IMAGES[t.sprite].height : NO_IMAGE_SIDE);
    }
    // The loop never looks past the last expected slot, so surplus actors, such as a leftover
    // bullet or a second set, show up only in this count.
    EXPECT_EQ(STATE.scenes[scene].actorCount, slot);
}

// Play has moved, turned and removed actors, and fired a bullet.
void messUpLevel() {
    SceneState& level = STATE.scenes[LEVEL];
    for (int32_t i = 0; i < level.actorCount; i++) {
        level.actors[i].x += 37;
        level.actors[i].y -= 11;
        level.actors[i].angle = 2.5f;
        // Even slots become inactive and odd ones stay active, so a refill has to cope with both.
        level.actors[i].active = i % 2;
        attachSprite(&level.actors[i], -1);
    }
    // Takes the slot after the last actor, so the array needs a free one. Only the template and
    // the active flag are set; the other fields keep what the slot held.
    Actor& bullet = level.actors[level.actorCount++];
    bullet.tmpl = &S2_TEMPLATES[2];
    bullet.active = 1;
}

TEST_F(Scenes, ResetCreatesTheInitialActorsInTemplateOrder) {
    // No reset is called here, as freshWorld() in SetUp has already done it through startWorld().
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++) expectInitialActors(scene);
}

TEST_F(Scenes, ResetGivesTheInitialVariablesOnly) {
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++) {
        // Pretends that five variables exist although only the first is filled in. The reset has
        // to bring the count down to the content's one or none.
        STATE.scenes[scene].varCount = 5;
        std::strcpy(STATE.scenes[scene].vars[0].name, "stale");
        STATE.scenes[scene].vars[0].value = 42;
        initScene(scene);
    }
    // Checked in a second loop, after every reset is done, so that a reset which spoiled another
    // scene would be noticed.
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++) {
        SCOPED_TRACE(SCENES[scene].name);
        const SceneState& state = STATE.scenes[scene];
        if (!SCENES[scene].varName) {
            EXPECT_EQ(state.varCount, 0);
            continue;
        }
        ASSERT_EQ(state.varCount, 1);
        EXPECT_STREQ(state.vars[0].name, SCENES[scene].varName);
        EXPECT_EQ(state.vars[0].value, SCENES[scene].varValue);
    }
}

TEST_F(Scenes, ResetStartsTheLevelOverButLeavesTheRestAlone) {
    SceneState& level = STATE.scenes[LEVEL];
    messUpLevel();
    setVar("enemiesLeft", LEVEL, 1);
    // The Level has no variable of this name, so it becomes a global and outlives the reset below.
    // enemiesLeft is the Level's own and goes back to its start value.
    setVar("hits", LEVEL, 3);
    startTimer("t", LEVEL, 500);
    level.started = 1;
    addPair(LEVEL, &level.actors[0], &level.actors[2]);
    addPair(LEVEL, &level.actors[0], &level.actors[3]);
    STATE.built[LEVEL] = 1;
    STATE.textCount = 1;
    STATE.camX = 12;
    STATE.followTarget = &level.actors[0];
    STATE.currentScene = LEVEL;

    initScene(LEVEL);

    expectInitialActors(LEVEL);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), SCENES[LEVEL].varValue);
    EXPECT_EQ(level.timerCount, 0);
    EXPECT_EQ(level.started, 0);
    // the pairs held the actors that were replaced
    EXPECT_EQ(level.pairCount, 0);
    // Asked in addition to the count, so that the lookup by actor is known to be empty too.
    EXPECT_TRUE(pairsHolding(LEVEL, &level.actors[0]).empty());
    // untouched
    EXPECT_EQ(getVar("hits", LEVEL), 3);
    EXPECT_EQ(STATE.built[LEVEL], 1);
    EXPECT_EQ(STATE.textCount, 1);
    EXPECT_EQ(STATE.camX, 12);
    // The actors are refilled in place, so the pointer keeps its address and now refers to the new
    // actor in slot 0.
    EXPECT_EQ(STATE.followTarget, &level.actors[0]);
    EXPECT_EQ(STATE.currentScene, LEVEL);
}

TEST_F(Scenes, ResetAloneDoesNotBuild) {
    // startWorld() builds the menu and freshWorld() clears that flag by hand, so what this really
    // shows is that the other scenes were reset without being marked as built.
    for (uint8_t built : STATE.built) EXPECT_EQ(built, 0);
    expectInitialActors(LEVEL);
}

TEST_F(Scenes, BuildRefillsTheActorsOnly) {
    SceneState& level = STATE.scenes[LEVEL];
    messUpLevel();
    setVar("enemiesLeft", LEVEL, 2);
    startTimer("t", LEVEL, 500);
    level.started = 1;
    addPair(LEVEL, &level.actors[2], &level.actors[4]);

    buildScene(LEVEL);

    EXPECT_EQ(STATE.built[LEVEL], 1);
    expectInitialActors(LEVEL); // the bullet is gone, everyone is back
    // The value 2 set during play stays, unlike after a reset: a build does not touch variables,
    // timers or the started flag.
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), 2);
    EXPECT_EQ(level.timerCount, 1);
    EXPECT_EQ(level.started, 1);
    EXPECT_EQ(level.pairCount, 0) << "the pairs held the actors that were replaced";
    EXPECT_TRUE(pairsHolding(LEVEL, &level.actors[2]).empty());
    for (int32_t scene = 0; scene < MAX_SCENES; scene++)
        EXPECT_EQ(STATE.built[scene], scene == LEVEL ? 1 : 0) << "scene " << scene;
}

TEST_F(Scenes, ResetThenBuildLeavesOneSetOfActors) {
    buildScene(LEVEL);
    initScene(LEVEL);
    buildScene(LEVEL);
    // Each of the three calls must start again at slot 0. If one appended instead, the actor count
    // would exceed the number of initial templates.
    expectInitialActors(LEVEL);
}

TEST_F(Scenes, BuildOfASceneWithoutTemplatesGivesNoActors) {
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++) {
        if (SCENES[scene].templateCount != 0) continue;
        SCOPED_TRACE(SCENES[scene].name);
        buildScene(scene);
        EXPECT_EQ(STATE.built[scene], 1);
        EXPECT_EQ(STATE.scenes[scene].actorCount, 0);
    }
}

TEST_F(Scenes, ScenesWithoutContentAreEmpty) {
    // The indices past the content's scenes, up to the last the state keeps.
    ASSERT_LT(SCENE_COUNT, MAX_SCENES) << "every index of the state has content";
    const int32_t first = SCENE_COUNT, last = MAX_SCENES - 1;
    // Taken before the reset, because resetting an index without content must leave the whole
    // state as it was. The build that follows does change it, by setting the built flag.
    const State& before = snapshot();
    initScene(first);
    EXPECT_TRUE(unchangedSince(before));
    buildScene(first);
    EXPECT_EQ(STATE.built[first], 1);
    EXPECT_EQ(STATE.scenes[first].actorCount, 0);
    // The highest index the state keeps; a limit that is one too low would leave its flag at 0.
    buildScene(last);
    EXPECT_EQ(STATE.built[last], 1);
}

TEST_F(Scenes, IndicesOutOfRangeChangeNothing) {
    const State& before = snapshot();
    // Values beyond both ends of the range, with INT_MIN and INT_MAX as the extremes that any
    // arithmetic on the index would overflow first.
    for (int32_t scene : {-1, 16, 17, INT_MIN, INT_MAX}) {
        initScene(scene);
        buildScene(scene);
    }
    EXPECT_TRUE(unchangedSince(before));
}

TEST(AttachSprite, SizesTheBoxFromTheImage) {
    struct Case {
        int32_t index, sprite, w, h;
    };
    // Every image gives its own size; every other index none and the box
    // of an actor without one.
    std::vector<Case> cases;
    for (int32_t i = 0; i < IMAGE_COUNT; i++)
        cases.push_back({i, i, IMAGES[i].width, IMAGES[i].height});
    // IMAGE_COUNT is the first index past the images. The actor gets NO_SPRITE and not the index
    // that was passed, so later code has a single value to test for.
    for (int32_t index : {IMAGE_COUNT, -1, -2, INT_MAX, INT_MIN})
        cases.push_back({index, NO_SPRITE, NO_IMAGE_SIDE, NO_IMAGE_SIDE});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        // Sprite 3 and the 99 by 77 box are leftovers that the call must replace, even when the
        // new index names no image.
        Actor actor = {&S2_TEMPLATES[3], 5, 6, 1.5f, 0, 3, 99, 77};
        attachSprite(&actor, c.index);
        EXPECT_EQ(actor.sprite, c.sprite);
        EXPECT_EQ(actor.w, c.w);
        EXPECT_EQ(actor.h, c.h);
        // nothing else moves
        EXPECT_EQ(actor.tmpl, &S2_TEMPLATES[3]);
        EXPECT_EQ(actor.x, 5);
        EXPECT_EQ(actor.y, 6);
        EXPECT_EQ(actor.angle, 1.5f);
        EXPECT_EQ(actor.active, 0);
    }
}

TEST(SceneIndexByName, KnowsTheScenesNamesExactly) {
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++)
        EXPECT_EQ(sceneIndexByName(SCENES[scene].name), scene) << SCENES[scene].name;
    // Near misses of the level's name, and names of no scene.
    const std::string level = SCENES[LEVEL].name;
    std::string lower = level, upper = level;
    // The cast matters: std::tolower and std::toupper are undefined for negative values, which a
    // plain char may hold.
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    for (const std::string& name :
         {lower, upper, level + " ", " " + level, level.substr(0, level.size() - 1), level + "s",
          level + " " + level, std::string(""), std::string(S2_TEMPLATES[0].name)})
        EXPECT_EQ(sceneIndexByName(name.c_str()), -1) << '"' << name << '"';
}

} // namespace
