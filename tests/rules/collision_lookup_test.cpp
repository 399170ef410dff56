// "collision with" asks the world which of the current scene's pairs hold
// the actor, instead of searching them all. The answer must be the pairs as
// they stand: in a full table, after the pairs are written anew, and after a
// rule moved the game to another scene.
#include "game_world.h"
#include "rules/actions.h"
#include "rules/conditions.h"
#include "world/vars.h"

using namespace game;

namespace {

class CollisionLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        startGame();
        ASSERT_TRUE(enteredLevel());
        frame(); // started, the counter shown
    }
    // Fills the level's table with bullets at the gun, on top of the player:
    // one try a slot, so that a phrase that creates nothing ends the test.
    void fillWithBullets() {
        for (int32_t i = 0; i < MAX_ACTORS && scene(LEVEL).actorCount < MAX_ACTORS; i++)
            execActionText("create actor Bullet at Gun", &levelActor(PLAYER));
        ASSERT_EQ(scene(LEVEL).actorCount, MAX_ACTORS) << "the bullets filled no slot";
    }
    void placeOn(Actor& actor, const Actor& on) {
        actor.x = on.x;
        actor.y = on.y;
    }
};

TEST_F(CollisionLookup, FindsAHighSlotsHitInAFullTable) {
    ASSERT_NO_FATAL_FAILURE(fillWithBullets());
    constexpr int32_t HIT = 200;
    placeOn(levelActor(HIT), levelActor(ENEMY1));
    frame();
    ASSERT_EQ(scene(LEVEL).pairCount, MAX_PAIRS);
    EXPECT_EQ(levelActor(HIT).active, 0) << "rule 17: the bullet removes itself";
    EXPECT_EQ(levelActor(ENEMY1).active, 0) << "rule 24: so does the enemy";
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), ENEMIES_AT_START - 1);
    EXPECT_EQ(activeCount(LEVEL, "Bullet"), MAX_ACTORS - FIRST_FREE - 1)
        << "bullets that touch only the player and each other stay";
}

TEST_F(CollisionLookup, ReadsThePairsAsTheyStandOnceWrittenAnew) {
    execActionText("create actor Bullet 0 0", nullptr);
    Actor& bullet = levelActor(FIRST_FREE);
    placeOn(bullet, levelActor(ENEMY1));
    frame();
    ASSERT_EQ(bullet.active, 0);
    // The pairs of that update held (Enemy1, bullet); now they hold nothing,
    // then a pair with Enemy2 instead.
    clearPairs(LEVEL);
    EXPECT_FALSE(evalCondText("collision with Enemy1", "scene update", &bullet));
    addPair(LEVEL, &levelActor(ENEMY2), &bullet);
    EXPECT_FALSE(evalCondText("collision with Enemy1", "scene update", &bullet));
    EXPECT_TRUE(evalCondText("collision with Enemy2", "scene update", &bullet));
}

TEST_F(CollisionLookup, AfterASceneChangeMidUpdateReadsTheNewScenesPairs) {
    // Enemy1 (slot 2) and a bullet (slot 8) overlap, and the player stands on
    // the finish (slot 7), whose rule goes to the win screen before the
    // bullet's turn: the bullet then looks at the win screen's pairs.
    execActionText("create actor Bullet 0 0", nullptr);
    placeOn(levelActor(FIRST_FREE), levelActor(ENEMY1));
    placeOn(levelActor(PLAYER), levelActor(FINISH));
    frame();
    EXPECT_EQ(STATE.currentScene, WIN);
    EXPECT_EQ(levelActor(ENEMY1).active, 0) << "its turn came before the scene changed";
    EXPECT_EQ(levelActor(FIRST_FREE).active, 1) << "the win screen has no pairs";
}

} // namespace
