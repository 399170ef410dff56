/*
 * Runs the phrases that move, turn, follow, create, remove, hide and redraw actors, and reads the
 * result from the Level's actor table. The second argument of execActionText is the context actor
 * that "self" refers to; a null pointer stands for a scene rule, which has none. Creating and
 * removing also run the actor's own rules at once, and the tests make that visible by holding the
 * W key or placing the pointer beforehand. No frame runs in the fixture, so actors start where
 * their templates put them.
 */
#include "case_name.h"
#include "content/images.h"
#include "game_world.h"
#include "rules/actions.h"

#include <cmath>

using namespace game;

namespace {

// 90 degrees in radians, since phrases give degrees while actors keep radians: 90 * 0.017453292 is
// about 1.5708.
constexpr float QUARTER_TURN = 90 * 0.017453292f;

class ActorActions : public ::testing::Test {
  protected:
    void SetUp() override {
        startGame();
        ASSERT_TRUE(enteredLevel());
    }
    Actor& player() { return levelActor(PLAYER); }
    Actor& gun() { return levelActor(GUN); }
    Actor& enemy1() { return levelActor(ENEMY1); }
    // Runs a scene rule's "create actor" phrase; the slot it filled.
    Actor& created(const char* phrase) {
        // New actors go behind the ones in use, so the last slot is the new one. This holds as
        // long as the phrase really creates an actor; otherwise the result is whichever actor was
        // last before.
        execActionText(phrase, nullptr);
        return levelActor(scene(LEVEL).actorCount - 1);
    }
    // Stands at (10, 10) in a later slot than enemy1(), so it becomes the first active Enemy1 once
    // that one is switched off.
    Actor& secondEnemy1() { return created("create actor Enemy1 10 10"); }
};

// ---- Targets and sources ----------------------------------------------------

TEST_F(ActorActions, SelfInAnyCaseIsTheContextActorAloneActiveOrNot) {
    // The player is inactive and still moves, because self is reached through the pointer passed
    // in and not by searching for active actors.
    player().active = 0;
    const float x = player().x, y = player().y, enemyX = enemy1().x;
    execActionText("move actor SeLf by 3 -2", &player());
    EXPECT_EQ(player().x, x + 3);
    EXPECT_EQ(player().y, y - 2);
    EXPECT_EQ(enemy1().x, enemyX);
}

TEST_F(ActorActions, ANameIsEveryActiveActorOfThatTemplate) {
    Actor& second = secondEnemy1();
    Actor& third = created("create actor Enemy1 20 20");
    third.active = 0;
    const float enemyX = enemy1().x, playerX = player().x;
    // The context actor is the player, yet the name decides who moves: the second enemy goes from
    // 10 to 15 and the player stays. Words behind the two numbers are ignored by this command.
    execActionText("move actor Enemy1 by 5 0 and more words", &player());
    EXPECT_EQ(enemy1().x, enemyX + 5);
    EXPECT_EQ(second.x, 15.0f);
    EXPECT_EQ(third.x, 20.0f) << "a removed actor stays where it is";
    EXPECT_EQ(player().x, playerX);
}

TEST_F(ActorActions, MoveToAPlaceOrOntoTheFirstActiveSource) {
    execActionText("move actor self to 10.5 -20", &player());
    EXPECT_EQ(player().x, 10.5f);
    EXPECT_EQ(player().y, -20.0f);
    execActionText("move actor self to actor Player", &gun());
    EXPECT_EQ(gun().x, 10.5f);
    EXPECT_EQ(gun().y, -20.0f);
    Actor& second = secondEnemy1();
    // With the first Enemy1 inactive, the search for a source goes on to the second one.
    enemy1().active = 0;
    execActionText("move actor Player to actor Enemy1", nullptr);
    EXPECT_EQ(player().x, second.x);
    EXPECT_EQ(player().y, second.y);
}

// ---- rotate, step -----------------------------------------------------------

struct RotateCase {
    const char* phrase;
    // In radians, like the expected angle. A start other than 0 tells a turn "to" an angle from a
    // turn "by" one.
    float startAngle;
    float angle;
};

void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << '"' << c.phrase << '"';
}

class Rotate : public ActorActions, public ::testing::WithParamInterface<RotateCase> {};

// The Player stands 20 pixels straight above the pointer, Enemy1 straight
// above the Player.
TEST_P(Rotate, TurnsTheTarget) {
    // The y axis points down, so the pointer 20 pixels below gives atan2(20, 0) = pi / 2, and the
    // enemy 76 pixels above gives -pi / 2.
    player().x = float(STATE.pointerX);
    player().y = float(STATE.pointerY - 20);
    enemy1().x = player().x;
    enemy1().y = player().y - 76;
    player().angle = GetParam().startAngle;
    execActionText(GetParam().phrase, &player());
    EXPECT_FLOAT_EQ(player().angle, GetParam().angle);
}

// Starting from 1, "by 90" ends at about 2.57 while "to 90" ends at 1.57. Turning to itself has no
// distance in either direction, and atan2(0, 0) is 0. A word behind an actor source is ignored.
INSTANTIATE_TEST_SUITE_P(
    Forms, Rotate,
    ::testing::Values(RotateCase{"rotate actor self to mouse", 1, float(M_PI / 2)},
                      RotateCase{"rotate actor self to 90", 1, QUARTER_TURN},
                      RotateCase{"rotate actor self to -45", 0, -45 * 0.017453292f},
                      RotateCase{"rotate actor self by 90", 1, 1 + QUARTER_TURN},
                      RotateCase{"rotate actor self to actor Enemy1", 0, float(-M_PI / 2)},
                      RotateCase{"rotate actor self to actor Enemy1 now", 0, float(-M_PI / 2)},
                      RotateCase{"rotate actor self to actor self", 1, 0},
                      // a missing source ends the command: "by" is not tried
                      RotateCase{"rotate actor self to actor Nobody", 1, 1}),
    CaseName());

TEST_F(ActorActions, RotateToMouseLooksThroughTheCamera) {
    STATE.camX = 100;
    // The pointer is in screen pixels and the camera offset is added to reach the world: with the
    // player at 160 the pointer is at 60, and 60 + 100 is 160 again. Without the camera the
    // pointer would seem to lie 100 pixels to the left and the angle would come out near 2.47.
    STATE.pointerX = int32_t(player().x) - 100; // through the camera, straight below the player
    STATE.pointerY = int32_t(player().y) + 80;
    execActionText("rotate actor self to mouse", &player());
    EXPECT_FLOAT_EQ(player().angle, float(M_PI / 2));
}

// Angle 0 points along +x and pi / 2 down the screen. The cosine of pi / 2 as a float is not
// exactly 0, so the second step shifts x by a tiny amount and x is compared with a tolerance. A
// negative distance walks backwards.
TEST_F(ActorActions, StepMovesAlongTheHeading) {
    const float x = player().x, y = player().y, enemyX = enemy1().x;
    execActionText("step actor self 6", &player());
    EXPECT_EQ(player().x, x + 6);
    EXPECT_EQ(player().y, y);
    player().angle = float(M_PI / 2);
    execActionText("step actor self 6", &player());
    EXPECT_NEAR(player().x, x + 6, 1e-5);
    EXPECT_FLOAT_EQ(player().y, y + 6);
    execActionText("step actor Enemy1 -2.5", nullptr);
    EXPECT_EQ(enemy1().x, enemyX - 2.5f);
}

// ---- follow -----------------------------------------------------------------

TEST_F(ActorActions, FollowSelfOrTheFirstActiveActorOfATemplate) {
    // Set before the follow commands to show that they choose the target and the offsets but leave
    // the smoothing factor alone. The offsets of minus half a screen put the target in the middle.
    STATE.followLerp = 0.3f;
    execActionText("follow actor self", &gun());
    EXPECT_EQ(STATE.followTarget, &gun());
    EXPECT_EQ(STATE.followOffsetX, float(-SCREEN_HALF_WIDTH));
    EXPECT_EQ(STATE.followOffsetY, float(-SCREEN_HALF_HEIGHT));
    Actor& second = secondEnemy1();
    enemy1().active = 0;
    execActionText("follow actor Enemy1", &gun());
    EXPECT_EQ(STATE.followTarget, &second);
    EXPECT_EQ(STATE.followLerp, 0.3f);
}

// ---- create -----------------------------------------------------------------

struct CreateCase {
    const char* phrase;
    float x, y;
};

void PrintTo(const CreateCase& c, std::ostream* os) {
    *os << '"' << c.phrase << '"';
}

class Create : public ActorActions, public ::testing::WithParamInterface<CreateCase> {};

// Where the Level's actors start: the player (self), the finish block, and a
// bullet created at no place.
const Template &PLAYER_AT = levelTemplate("Player"), &FINISH_AT = levelTemplate("Finish"),
               &BULLET_AT = levelTemplate("Bullet");

// The Gun stands at (40, 50), away from its template's default (160, 120).
TEST_P(Create, PlacesTheNewActor) {
    // Moved off its starting place so that "at Gun" has to read the actor itself; its template
    // would still say (160, 120).
    gun().x = 40;
    gun().y = 50;
    STATE.pointerX = 40; // straight below the gun: a new Bullet turns there
    STATE.pointerY = 200;
    execActionText(GetParam().phrase, &player());
    ASSERT_EQ(scene(LEVEL).actorCount, FIRST_FREE + 1);
    Actor& bullet = levelActor(FIRST_FREE);
    EXPECT_EQ(bullet.tmpl, &S2_TEMPLATES[2]);
    EXPECT_EQ(bullet.x, GetParam().x);
    EXPECT_EQ(bullet.y, GetParam().y);
    EXPECT_EQ(bullet.active, 1);
    EXPECT_EQ(bullet.sprite, SPRITE_BULLET);
    EXPECT_EQ(bullet.w, 24);
    EXPECT_EQ(bullet.h, 24);
    // Worked out from where the bullet ended up, so it matches only if the position was set before
    // the "actor created" rule ran. For a bullet at (10, 20) this is atan2(180, 30), about 1.41.
    float toPointer = atan2f(200 - bullet.y, 40 - bullet.x);
    EXPECT_EQ(bullet.angle, toPointer) << "its \"actor created\" rule turned it";
}

// With "at", an actor gives the place. Without it two numbers are needed: a single 10 or a stray
// word does not stop the command, and the bullet starts at its template's default.
INSTANTIATE_TEST_SUITE_P(
    Forms, Create,
    ::testing::Values(CreateCase{"create actor Bullet at Gun", 40, 50},
                      CreateCase{"create actor Bullet at self", PLAYER_AT.x, PLAYER_AT.y},
                      CreateCase{"create actor Bullet at Finish", FINISH_AT.x, FINISH_AT.y},
                      CreateCase{"create actor Bullet 10 20", 10, 20},
                      CreateCase{"create actor Bullet 10", BULLET_AT.x, BULLET_AT.y},
                      CreateCase{"create actor Bullet", BULLET_AT.x, BULLET_AT.y},
                      CreateCase{"create actor Bullet  junk", BULLET_AT.x, BULLET_AT.y}),
    CaseName());

// A known but inactive place still yields a bullet, which starts at the Bullet template's default
// and not at the Gun's 40. An unknown place, by contrast, creates nothing.
TEST_F(ActorActions, CreateAtAnInactivePlaceUsesItsTemplatesDefault) {
    gun().x = 40;
    gun().active = 0;
    execActionText("create actor Bullet at Gun", nullptr);
    ASSERT_EQ(scene(LEVEL).actorCount, FIRST_FREE + 1);
    EXPECT_EQ(levelActor(FIRST_FREE).x, BULLET_AT.x);
    EXPECT_EQ(levelActor(FIRST_FREE).y, BULLET_AT.y);
}

// The same name can mean another template in another scene: Main's Player has no image and gets a
// 16 x 16 box. Gun is no template of Main, and neither Win nor scene 9 has a Player, so their
// counts stay as they were.
TEST_F(ActorActions, CreateUsesTheTemplatesOfTheActionSceneOnly) {
    STATE.currentScene = MAIN;
    execActionText("create actor Player", nullptr);
    ASSERT_EQ(scene(MAIN).actorCount, 2);
    const Actor& made = actor(MAIN, 1);
    EXPECT_EQ(made.tmpl, &S0_TEMPLATES[0]);
    EXPECT_EQ(made.sprite, NO_SPRITE);
    EXPECT_EQ(made.w, 16);
    EXPECT_EQ(made.h, 16);
    execActionText("create actor Gun", nullptr);
    EXPECT_EQ(scene(MAIN).actorCount, 2);
    STATE.currentScene = WIN;
    execActionText("create actor Player 1 1", nullptr);
    EXPECT_EQ(scene(WIN).actorCount, 0);
    STATE.currentScene = 9;
    execActionText("create actor Player 1 1", nullptr);
    EXPECT_EQ(scene(9).actorCount, 0);
}

TEST_F(ActorActions, AFullActorTableCreatesNothingAndFiresNothing) {
    // The corner lies off the bullet's heading of 0, so a bullet whose rule ran has an angle other
    // than 0.
    STATE.pointerX = 0;
    STATE.pointerY = 0;
    // The bound on i ends the loop even if the phrase creates nothing; the assertion below then
    // reports it.
    for (int32_t i = 0; i < MAX_ACTORS && scene(LEVEL).actorCount < MAX_ACTORS; i++)
        execActionText("create actor Bullet", nullptr);
    ASSERT_EQ(scene(LEVEL).actorCount, MAX_ACTORS) << "\"create actor Bullet\" filled no slot";
    Actor& last = levelActor(MAX_ACTORS - 1);
    EXPECT_NE(last.angle, 0.0f);
    // Back to 0, so that a rule run once more on the last bullet would show up as a change in the
    // snapshot.
    last.angle = 0;
    const State& before = snapshot();
    execActionText("create actor Bullet", nullptr);
    EXPECT_TRUE(unchangedSince(before));
}

// ---- remove, visible, hidden ------------------------------------------------

TEST_F(ActorActions, RemoveClearsEveryActiveMatchAndFiresOnceForEach) {
    // A second Player at y = 10. One event per actor leaves it at 10 + W_STEP; a repeated event
    // would add another step.
    Actor& second = created("create actor Player 10 10");
    STATE.keys[uint8_t('W')] = 1; // the Player's rules move it in any event
    execActionText("remove actor Player", nullptr);
    EXPECT_EQ(player().active, 0);
    EXPECT_EQ(second.active, 0);
    EXPECT_EQ(player().y, Y_AFTER_W);
    EXPECT_EQ(second.y, 10 + W_STEP);
    execActionText("remove actor Player", nullptr);
    EXPECT_EQ(player().y, Y_AFTER_W) << "already removed: no event";
    EXPECT_EQ(scene(LEVEL).actorCount, FIRST_FREE + 1);
}

TEST_F(ActorActions, RemoveClearsTheActorBeforeItsRulesRun) {
    // A click on the Start button: the button's "mouse clicked on Start" rule
    // would go to the Level, but the button is no longer active for it.
    STATE.currentScene = MENU;
    const started_world::ButtonWalk walk = started_world::walkToStartButton();
    STATE.pointerX = walk.endX;
    STATE.pointerY = walk.endY;
    // Pointer and click together meet the condition of the button's rule, which leaves the cleared
    // active flag as the reason it does not fire. Otherwise the current scene would be the Level
    // at the end.
    STATE.clicked = 1;
    execActionText("remove actor Start", nullptr);
    EXPECT_EQ(actor(MENU, 0).active, 0);
    EXPECT_EQ(STATE.currentScene, MENU);
}

TEST_F(ActorActions, HiddenAndVisibleSwitchEveryMatchWithoutAnEvent) {
    // The held key would move the player if either command ran its rules, so an unchanged y shows
    // that no event was sent.
    STATE.keys[uint8_t('W')] = 1;
    const float y = player().y;
    execActionText("set actor hidden Player", nullptr);
    EXPECT_EQ(player().active, 0);
    execActionText("set actor visible Player", nullptr);
    EXPECT_EQ(player().active, 1);
    EXPECT_EQ(player().y, y) << "no event: the W rule did not run";
    enemy1().active = 0;
    execActionText("set actor visible Enemy1", nullptr);
    EXPECT_EQ(enemy1().active, 1) << "a removed actor comes back";
}

// ---- sprite -----------------------------------------------------------------

struct SpriteCase {
    const char* image;
    // The expected sprite index, and one size checked against both width and height, as the images
    // are expected to be square.
    int32_t sprite, size;
};

void PrintTo(const SpriteCase& c, std::ostream* os) {
    *os << c.image;
}

class Sprite : public ActorActions, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(Sprite, GivesEveryMatchTheImageAndItsBox) {
    // Unlike moving by name, changing the image reaches inactive actors as well.
    player().active = 0;
    execActionText((std::string("set actor sprite Player ") + GetParam().image).c_str(), nullptr);
    EXPECT_EQ(player().sprite, GetParam().sprite);
    EXPECT_EQ(player().w, GetParam().size);
    EXPECT_EQ(player().h, GetParam().size);
}

// Every image by its name; a name in another case is none, and leaves the
// Player its own.
std::vector<SpriteCase> spriteCases() {
    std::vector<SpriteCase> cases;
    for (int32_t i = 0; i < IMAGE_COUNT; i++) cases.push_back({IMAGES[i].name, i, IMAGES[i].width});
    // The fallback for the misspelt name: sprite and box are expected to stay those of the
    // Player's own template.
    const int32_t own = levelTemplate("Player").sprite;
    cases.push_back({"BUTTON", own, IMAGES[own].width});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Images, Sprite, ::testing::ValuesIn(spriteCases()), CaseName());

// ---- The action scene -------------------------------------------------------

TEST_F(ActorActions, WithoutACurrentSceneOnlySelfCanBeChanged) {
    STATE.currentScene = -1;
    execActionText("move actor self by 1 0", &player());
    EXPECT_EQ(player().x, 161.0f);
    // Taken after the move of self, which is a wanted change and must not count against the
    // phrases that follow.
    const State& before = snapshot();
    execActionText("move actor Player by 1 0", nullptr);
    execActionText("create actor Bullet", nullptr);
    execActionText("remove actor Player", nullptr);
    execActionText("set actor hidden Player", nullptr);
    execActionText("follow actor Player", nullptr);
    EXPECT_TRUE(unchangedSince(before));
}

} // namespace
