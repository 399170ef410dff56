// Whole games, played headless through STATE and update the way the frame
// loop and the input poll drive them.
#include "game_world.h"
#include "rules/actions.h"
#include "world/vars.h"

#include <cmath>
#include <string>

using namespace game;

namespace {

class Game : public ::testing::Test {
  protected:
    void SetUp() override { startGame(); }

    // Moves the pointer onto the Start button, where the arrows of the walk
    // onto it leave it, and clicks, then lets the Level run its first frame.
    // The test stops when the click does not reach the Level.
    testing::AssertionResult startLevel() {
        frame();
        const started_world::ButtonWalk walk = started_world::walkToStartButton();
        STATE.pointerX = walk.endX;
        STATE.pointerY = walk.endY;
        frame({.click = true});
        if (STATE.currentScene != LEVEL)
            return testing::AssertionFailure()
                   << "a click at (" << walk.endX << ", " << walk.endY
                   << ") on the start button left the game in scene " << STATE.currentScene;
        frame();
        return testing::AssertionSuccess();
    }
    Actor& player() { return levelActor(PLAYER); }
    void standOnTheFinish() {
        player().x = levelActor(FINISH).x;
        player().y = levelActor(FINISH).y;
    }
    float enemiesLeft() { return getVar("enemiesLeft", LEVEL); }

    // Aims at the nearest active enemy and clicks every fifth frame, until
    // the game leaves the Level or `frames` frames have passed.
    void shootEnemies(int32_t frames) {
        for (int32_t n = 0; n < frames && STATE.currentScene == LEVEL; n++) {
            const Actor* nearest = nullptr;
            float best = INFINITY;
            for (int32_t slot = ENEMY1; slot < FINISH; slot++) {
                const Actor& e = levelActor(slot);
                float d = std::hypot(e.x - player().x, e.y - player().y);
                if (e.active == 1 && d < best) nearest = &e, best = d;
            }
            if (nearest) pointAt(nearest->x, nearest->y);
            frame({.click = n % 5 == 0});
        }
    }
};

TEST_F(Game, TheMenusFirstFrameShowsItsTexts) {
    // The shipped menu's look: its title and hint as the game shows them.
    const char* changed = "the shipped menu's texts changed";
    frame();
    ASSERT_EQ(STATE.textCount, 2) << changed;
    ASSERT_NE(text("Title"), nullptr) << changed;
    ASSERT_NE(text("Hint"), nullptr) << changed;
    EXPECT_EQ(textOf("Title"), "Zephyr Outpost") << changed;
    EXPECT_EQ(text("Title")->x, 100.0f) << changed;
    EXPECT_EQ(text("Title")->y, 50.0f) << changed;
    EXPECT_EQ(text("Title")->scale, 2) << changed;
    EXPECT_EQ(textOf("Hint"), "CLICK THE BUTTON TO PLAY") << changed;
    EXPECT_EQ(text("Hint")->scale, 1) << changed;
}

TEST_F(Game, AClickBesideTheButtonStaysInTheMenu) {
    frame();
    const std::vector<ShownText> shown = textsShown();
    const started_world::ButtonBox button = started_world::startButtonBox();
    STATE.pointerX = button.x + button.width + 1;
    STATE.pointerY = button.y;
    frame({.click = true});
    EXPECT_EQ(STATE.currentScene, MENU);
    EXPECT_EQ(textsShown(), shown);
}

TEST_F(Game, AClickOnTheButtonStartsTheLevel) {
    ASSERT_TRUE(startLevel());
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_EQ(textsShown(), textsShownAtStart(LEVEL)) << "the menu's texts are gone";
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START));
    EXPECT_EQ(scene(LEVEL).actorCount, FIRST_FREE) << "no bullet before the first shot";
}

TEST_F(Game, WASDWalkThePlayerAndTheGunStaysOnIt) {
    ASSERT_TRUE(startLevel());
    struct Step {
        const char* keys;
        float dx, dy;
    };
    // What each key's rule moves by, from the Level player's rules.
    const Actor w = keyStep("key down w"), s = keyStep("key down s"), a = keyStep("key down a"),
                d = keyStep("key down d");
    for (Step step : {Step{"w", w.x, w.y}, Step{"s", s.x, s.y}, Step{"a", a.x, a.y},
                      Step{"d", d.x, d.y}, Step{"", 0, 0}, Step{"wd", w.x + d.x, w.y + d.y}}) {
        float x = player().x, y = player().y;
        frame({.keys = step.keys});
        EXPECT_EQ(player().x, x + step.dx) << "keys \"" << step.keys << '"';
        EXPECT_EQ(player().y, y + step.dy) << "keys \"" << step.keys << '"';
        EXPECT_EQ(levelActor(GUN).x, player().x);
        EXPECT_EQ(levelActor(GUN).y, player().y);
    }
}

TEST_F(Game, TheCameraFollowsThePlayer) {
    ASSERT_TRUE(startLevel());
    for (int i = 0; i < 10; i++) frame({.keys = "d"});
    EXPECT_GT(STATE.camX, 0.0f);
    EXPECT_LT(STATE.camX, player().x - SCREEN_HALF_WIDTH);
    for (int i = 0; i < 200; i++) frame();
    EXPECT_NEAR(STATE.camX, player().x - SCREEN_HALF_WIDTH, 0.01);
}

TEST_F(Game, ABulletFiredAtAnEnemyRemovesItAndTheCounterFalls) {
    ASSERT_TRUE(startLevel());
    const Actor& enemy = levelActor(ENEMY1); // straight above the player
    pointAt(enemy.x, enemy.y);
    frame({.click = true});
    ASSERT_EQ(scene(LEVEL).actorCount, FIRST_FREE + 1);
    const Actor& bullet = levelActor(FIRST_FREE);
    for (int i = 0; i < 30 && enemy.active; i++) frame();
    EXPECT_EQ(enemy.active, 0);
    EXPECT_EQ(bullet.active, 0);
    EXPECT_EQ(enemiesLeft(), ENEMIES_AT_START - 1);
    frame();
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START - 1));
}

TEST_F(Game, AnEnemyTouchingThePlayerResetsTheLevel) {
    ASSERT_TRUE(startLevel());
    frame({.keys = "a"});
    frame({.click = true});
    scene(LEVEL).vars[0].value = 3;
    Actor& enemy = levelActor(ENEMY2);
    enemy.x = player().x + 10;
    enemy.y = player().y;
    frame();
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_EQ(scene(LEVEL).actorCount, FIRST_FREE) << "the bullet is gone";
    EXPECT_EQ(player().x, player().tmpl->x);
    EXPECT_EQ(enemy.x, enemy.tmpl->x);
    EXPECT_EQ(enemiesLeft(), ENEMIES_AT_START);
    EXPECT_EQ(STATE.textCount, 0);
    frame();
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START)) << "the Level started over";
}

TEST_F(Game, TouchingTheFinishBlockWins) {
    ASSERT_TRUE(startLevel());
    // One step of D short of the finish block, level with it.
    const Actor& finish = levelActor(FINISH);
    player().x = finish.x - player().w - D_STEP;
    player().y = finish.y;
    for (int i = 0; i < 3 && STATE.currentScene == LEVEL; i++) frame({.keys = "d"});
    ASSERT_EQ(STATE.currentScene, WIN);
    frame();
    EXPECT_EQ(textsShown(), textsShownAtStart(WIN));
}

TEST_F(Game, ShootingAllFiveWins) {
    ASSERT_TRUE(startLevel());
    shootEnemies(600);
    EXPECT_EQ(STATE.currentScene, WIN);
    EXPECT_EQ(enemiesLeft(), 0.0f);
    frame();
    EXPECT_EQ(textsShown(), textsShownAtStart(WIN));
}

TEST_F(Game, AResetInTheFrameOfAHitLeavesEveryEnemyToShoot) {
    // In one update Enemy1 touches the Player, which resets the Level, and a
    // bullet hits Enemy3, whose turn comes after the reset: the rebuilt Enemy3
    // must not take the hit of a bullet that is gone.
    ASSERT_TRUE(startLevel());
    Actor& enemy1 = levelActor(ENEMY1);
    enemy1.x = player().x;
    enemy1.y = player().y + 10;
    const Actor& enemy3 = levelActor(ENEMY1 + 2);
    execActionText(
        ("create actor Bullet " + std::to_string(enemy3.x) + " " + std::to_string(enemy3.y))
            .c_str(),
        nullptr);
    frame();
    EXPECT_EQ(scene(LEVEL).started, 0) << "the Level was reset";
    frame();
    // The enemies are the actors that run Enemy1's rules.
    int32_t enemies = 0;
    for (int32_t i = 0; i < scene(LEVEL).actorCount; i++) {
        const Actor& a = levelActor(i);
        enemies += a.active && a.tmpl->actions.rules == levelActor(ENEMY1).tmpl->actions.rules;
    }
    EXPECT_EQ(enemies, ENEMIES_AT_START);
    EXPECT_EQ(enemiesLeft(), ENEMIES_AT_START);
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START));
    shootEnemies(600);
    EXPECT_EQ(STATE.currentScene, WIN) << "shooting them all wins";
    EXPECT_EQ(enemiesLeft(), 0.0f);
}

TEST_F(Game, AClickOnTheWinScreenPlaysAgain) {
    ASSERT_TRUE(startLevel());
    standOnTheFinish();
    frame();
    ASSERT_EQ(STATE.currentScene, WIN);
    frame();
    frame({.click = true});
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_EQ(player().x, player().tmpl->x);
    EXPECT_EQ(STATE.textCount, 0);
    frame();
    EXPECT_EQ(textOf("ECount"), enemiesLeftText(ENEMIES_AT_START));

    // A second win: the Win scene does not start again, so it shows no text,
    // and a click still plays again.
    standOnTheFinish();
    frame();
    ASSERT_EQ(STATE.currentScene, WIN);
    frame();
    EXPECT_EQ(STATE.textCount, 0);
    frame({.click = true});
    EXPECT_EQ(STATE.currentScene, LEVEL);
}

} // namespace
