/*
 * Feeds condition phrases to evalCondText, and a few rule numbers to evalCond, and checks whether
 * they hold for a given event and context actor. The answer depends on STATE as well as on the
 * arguments, so the fixtures put keys, clicks, timers, variables and pairs in place before a
 * phrase is read. ConditionWorld builds one busy Level that its tables of cases share, and
 * compares the state before and after the call. The later fixtures start from the menu and change
 * what a fixed Level cannot show: the current scene, the length of a timer name, and the pointer
 * and camera around a button.
 */
#include "case_name.h"
#include "game_world.h"
#include "rules/conditions.h"
#include "world/vars.h"

#include <cmath>
#include <string>

using namespace game;

namespace {

constexpr const char* UPDATE = EVENT_SCENE_UPDATE;
constexpr const char* STARTED = EVENT_SCENE_STARTED;
constexpr const char* CREATED = EVENT_ACTOR_CREATED;
constexpr const char* REMOVED = EVENT_ACTOR_REMOVED;
// Slots count from 0, so -1 can mean no context actor; the test body turns it into a null pointer
// before levelActor could see it as an index.
constexpr int32_t NONE = -1;

struct CondCase {
    // A std::string because some phrases are joined at run time from the content's start count; a
    // plain pointer would dangle once the joined temporary is gone.
    std::string phrase;
    const char* event;
    int32_t self; // slot of the context actor in the Level, or NONE
    bool holds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in CondCase's namespace;
// without it a failing case is reported as raw bytes instead of its phrase.
void PrintTo(const CondCase& c, std::ostream* os) {
    *os << '"' << c.phrase << "\" / " << c.event << " / self " << c.self;
}

// The Level in the middle of a frame: W, A and one byte above 127 are down,
// a click lies on the Finish block, timer "t" fired while "idle" still runs,
// and Enemy1 overlaps both the Player and Enemy3, which do not touch: Enemy1
// is in two pairs, and neither partner in the other's.
class ConditionWorld : public ::testing::TestWithParam<CondCase> {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no case is judged against a
    // half-built world.
    void SetUp() override {
        startGame();
        ASSERT_TRUE(enteredLevel());
        // Keys are indexed by the capital's code; the cases ask for both "w" and "W" and must find
        // this one entry.
        STATE.keys[uint8_t('W')] = 1;
        STATE.keys[uint8_t('A')] = 1;
        // The first byte of the phrase "key down \xC3\xA9". In a signed char 0xC3 is -61, so an
        // index not taken through uint8_t would fall before the table.
        STATE.keys[0xC3] = 1;
        STATE.clicked = 1;
        pointAt(levelActor(FINISH).x + 3, levelActor(FINISH).y + 3);
        // 4.5 is exact in binary, so "half <= 4.5" tests equality with no rounding in play.
        setVar("half", LEVEL, 4.5f);
        setVar("nan", LEVEL, NAN);
        startTimer("t", LEVEL, 30);
        startTimer("idle", LEVEL, 1000);
        // Marks "t" as fired by hand, so that no frame has to run and alter the rest of the world.
        // It writes slot 0, so "t" has to be started before "idle" for "idle" to survive.
        scene(LEVEL).timers[0] = {"t", 0, 1};
        // Drops whatever pairs entering the Level left behind; the negative collision cases need
        // the two pairs below to be the only ones.
        clearPairs(LEVEL);
        // Enemy1 is the second of this pair and the first of the next, so a lookup that checked
        // one side alone would fail a case.
        addPair(LEVEL, &levelActor(PLAYER), &levelActor(ENEMY1));
        addPair(LEVEL, &levelActor(ENEMY1), &levelActor(ENEMY3));
    }
};

TEST_P(ConditionWorld, HoldsExactlyWhenItShould) {
    const CondCase& c = GetParam();
    const Actor* self = c.self == NONE ? nullptr : &levelActor(c.self);
    const State& before = snapshot();
    EXPECT_EQ(evalCondText(c.phrase.c_str(), c.event, self), c.holds);
    // Rules are walked in order and later ones see the state as it stands, so a condition with a
    // side effect would change what the rules after it decide.
    EXPECT_TRUE(unchangedSince(before)) << "a condition changed the state";
}

// These phrases must match whole: one trailing space or a capital S is enough to fail. A context
// actor neither helps nor hinders "every frame"; the event alone decides.
INSTANTIATE_TEST_SUITE_P(EventForms, ConditionWorld,
                         ::testing::Values(CondCase{"scene update", UPDATE, NONE, true},
                                           CondCase{"scene update", STARTED, NONE, false},
                                           CondCase{"every frame", UPDATE, PLAYER, true},
                                           CondCase{"every frame", CREATED, PLAYER, false},
                                           CondCase{"every frame", STARTED, NONE, false},
                                           CondCase{"scene started", STARTED, NONE, true},
                                           CondCase{"scene started", UPDATE, NONE, false},
                                           CondCase{"actor created", CREATED, PLAYER, true},
                                           CondCase{"actor created", REMOVED, PLAYER, false},
                                           CondCase{"actor removed", REMOVED, PLAYER, true},
                                           CondCase{"scene update ", UPDATE, NONE, false},
                                           CondCase{"every frame ", UPDATE, NONE, false},
                                           CondCase{"Scene update", UPDATE, NONE, false}),
                         CaseName());

// W is down throughout, so "key pressed w" and "key released w" fail because they are no known
// form, not for want of the key. "key down " has no byte to look up.
INSTANTIATE_TEST_SUITE_P(Keys, ConditionWorld,
                         ::testing::Values(CondCase{"key down w", UPDATE, NONE, true},
                                           CondCase{"key down W", UPDATE, NONE, true},
                                           CondCase{"key down Wide", UPDATE, NONE, true},
                                           CondCase{"key down s", UPDATE, NONE, false},
                                           // only the first byte counts: the arrow names test A
                                           CondCase{"key down ArrowDown", UPDATE, NONE, true},
                                           CondCase{"key down d", UPDATE, NONE, false},
                                           // any event, as long as the key is down
                                           CondCase{"key down w", REMOVED, PLAYER, true},
                                           CondCase{"key down \xC3\xA9", UPDATE, NONE, true},
                                           CondCase{"key down ", UPDATE, NONE, false},
                                           CondCase{"key down", UPDATE, NONE, false},
                                           CondCase{"key pressed w", UPDATE, NONE, false},
                                           CondCase{"key released w", UPDATE, NONE, false}),
                         CaseName());

// The bounds near 5 suit a start count of 5 or more: with 4, "> 4.5", "< 5", ">= 5" and "<= 4.99"
// would all give the opposite answer. "missing == 0 now" shows two rules at once: an unset
// variable reads as 0, and text after the number is ignored. With NaN just "!=" holds; "nan ==
// nan" is false whether the right side is rejected or read as NaN.
INSTANTIATE_TEST_SUITE_P(
    Variables, ConditionWorld,
    ::testing::Values(CondCase{"variable enemiesLeft == " + content_facts::shown(ENEMIES_AT_START),
                               UPDATE, NONE, true},
                      CondCase{"variable enemiesLeft == 0", UPDATE, NONE, false},
                      CondCase{"variable enemiesLeft != " + content_facts::shown(ENEMIES_AT_START),
                               UPDATE, NONE, false},
                      CondCase{"variable enemiesLeft > 4.5", UPDATE, NONE, true},
                      CondCase{"variable enemiesLeft < 5", UPDATE, NONE, false},
                      CondCase{"variable enemiesLeft >= 5", UPDATE, NONE, true},
                      CondCase{"variable enemiesLeft <= 4.99", UPDATE, NONE, false},
                      CondCase{"variable half <= 4.5", UPDATE, NONE, true},
                      CondCase{"variable enemiesLeft => 1", UPDATE, NONE, false},
                      CondCase{"variable enemiesLeft==5", UPDATE, NONE, false},
                      CondCase{"variable enemiesLeft ==", UPDATE, NONE, false},
                      CondCase{"variable enemiesLeft == five", UPDATE, NONE, false},
                      CondCase{"variable missing == 0 now", UPDATE, NONE, true},
                      CondCase{"variable nan != 0", UPDATE, NONE, true},
                      CondCase{"variable nan == nan", UPDATE, NONE, false},
                      CondCase{"variable nan >= 0", UPDATE, NONE, false},
                      CondCase{"variable half =========== 4.5", UPDATE, NONE, false}),
    CaseName());

// The word "fires" is required, but text after it is ignored, and the event does not matter.
// "idle" exists and still fails, so it is the fired mark that counts, not the timer's presence.
INSTANTIATE_TEST_SUITE_P(Timers, ConditionWorld,
                         ::testing::Values(CondCase{"timer t fires", UPDATE, NONE, true},
                                           CondCase{"timer t fires twice", STARTED, NONE, true},
                                           CondCase{"timer t", UPDATE, NONE, false},
                                           CondCase{"timer idle fires", UPDATE, NONE, false},
                                           CondCase{"timer missing fires", UPDATE, NONE, false},
                                           CondCase{"timer T fires", UPDATE, NONE, false}),
                         CaseName());

// Contact does not carry over: the Player touches Enemy1 and Enemy1 touches Enemy3, yet Player and
// Enemy3 must not see each other. The form also needs the update event and a context actor, and
// compares names whole and by case.
INSTANTIATE_TEST_SUITE_P(
    Collisions, ConditionWorld,
    ::testing::Values(CondCase{"collision with Enemy1", UPDATE, PLAYER, true},
                      CondCase{"collision with Player", UPDATE, ENEMY1, true},
                      // the actor's own template counts, whoever the partner is
                      CondCase{"collision with Player", UPDATE, PLAYER, true},
                      CondCase{"collision with Enemy2", UPDATE, PLAYER, false},
                      CondCase{"collision with Player", UPDATE, ENEMY2, false},
                      CondCase{"collision with Enemy1", CREATED, PLAYER, false},
                      CondCase{"collision with Enemy1", REMOVED, PLAYER, false},
                      CondCase{"collision with Enemy1", UPDATE, NONE, false},
                      CondCase{"collision with Enemy3", UPDATE, ENEMY1, true},
                      CondCase{"collision with Enemy1", UPDATE, ENEMY3, true},
                      CondCase{"collision with Enemy3", UPDATE, PLAYER, false},
                      CondCase{"collision with Player", UPDATE, ENEMY3, false},
                      CondCase{"collision with Enemy1 ", UPDATE, PLAYER, false},
                      CondCase{"collision with enemy1", UPDATE, PLAYER, false}),
    CaseName());

// Neither the event nor the context actor matters: the Gun asking during "actor created" gets the
// same answer. A trailing space makes "mouse clicked " neither the bare form nor one with a name.
INSTANTIATE_TEST_SUITE_P(Clicks, ConditionWorld,
                         ::testing::Values(CondCase{"mouse clicked on Finish", UPDATE, NONE, true},
                                           CondCase{"mouse clicked on Finish", CREATED, GUN, true},
                                           CondCase{"mouse clicked on Start", UPDATE, NONE, false},
                                           CondCase{"mouse clicked on ", UPDATE, NONE, false},
                                           CondCase{"mouse clicked", STARTED, NONE, true},
                                           CondCase{"mouse clicked ", UPDATE, NONE, false}),
                         CaseName());

// W is down, so the last two phrases fail purely for their capital and their leading space: a form
// must match from the first byte. Text of no known form is false, not an error.
INSTANTIATE_TEST_SUITE_P(NoForm, ConditionWorld,
                         ::testing::Values(CondCase{"", UPDATE, NONE, false},
                                           CondCase{"always", UPDATE, NONE, false},
                                           CondCase{"Key down w", UPDATE, NONE, false},
                                           CondCase{" key down w", UPDATE, NONE, false}),
                         CaseName());

class Conditions : public ::testing::Test {
  protected:
    void SetUp() override { startGame(); }
};

// Sets currentScene directly, without a scene change, so that nothing but the index differs
// between calls.
TEST_F(Conditions, ReadTheSceneCurrentAtTheMomentOfTheCall) {
    ASSERT_TRUE(enteredLevel());
    EXPECT_TRUE(
        evalCondText(("variable enemiesLeft == " + content_facts::shown(ENEMIES_AT_START)).c_str(),
                     UPDATE, nullptr));
    STATE.currentScene = WIN;
    // The Level's count is still at its start value, so reading 0 proves that the lookup moved to
    // the Win scene.
    EXPECT_TRUE(evalCondText("variable enemiesLeft == 0", UPDATE, nullptr));
    startTimer("t", WIN, 10);
    scene(WIN).timers[0].fired = 1;
    EXPECT_TRUE(evalCondText("timer t fires", UPDATE, nullptr));
    STATE.currentScene = LEVEL;
    // The fired "t" still exists in the Win scene; a search across scenes would wrongly find it
    // from the Level.
    EXPECT_FALSE(evalCondText("timer t fires", UPDATE, nullptr));
}

// -1 is no valid index, so forms that need a scene must give up before using it. The click is set,
// so "mouse clicked on Start" fails for lack of a scene, not of a click. A variable then reads as
// 0, which is why "== 0" holds.
TEST_F(Conditions, WithoutACurrentSceneOnlyTheSceneFreeFormsCanHold) {
    STATE.currentScene = -1;
    STATE.clicked = 1;
    Actor& start = actor(MENU, 0);
    EXPECT_TRUE(evalCondText("mouse clicked", UPDATE, nullptr));
    EXPECT_FALSE(evalCondText("mouse clicked on Start", UPDATE, nullptr));
    EXPECT_FALSE(evalCondText("collision with Start", UPDATE, &start));
    EXPECT_FALSE(evalCondText("timer t fires", UPDATE, nullptr));
    EXPECT_TRUE(evalCondText("variable anything == 0", UPDATE, nullptr));
}

// With "xyz" the name has 66 bytes and is cut back to the 63 stored, so it matches. The 62-byte
// name does not, which shows that the cut names are compared whole, not by prefix.
TEST_F(Conditions, ATimerNameIsCutToSixtyThreeBytes) {
    std::string name(63, 'n');
    startTimer(name.c_str(), MENU, 10);
    scene(MENU).timers[0].fired = 1;
    EXPECT_TRUE(evalCondText(("timer " + name + " fires").c_str(), UPDATE, nullptr));
    EXPECT_TRUE(evalCondText(("timer " + name + "xyz fires").c_str(), UPDATE, nullptr));
    EXPECT_FALSE(evalCondText(("timer " + name.substr(1) + " fires").c_str(), UPDATE, nullptr));
}

// The numbers 11 and 12 are positions in the content's rule table, so reordering the rules breaks
// this test. Valid numbers run from 0 to RULE_COUNT - 1; the last two calls lie one step outside
// either end and must answer false.
TEST_F(Conditions, ByRuleNumberUseTheRuleTable) {
    STATE.clicked = 1;
    EXPECT_TRUE(evalCond(11, UPDATE, nullptr));   // "mouse clicked"
    EXPECT_FALSE(evalCond(12, STARTED, nullptr)); // "every frame"
    EXPECT_FALSE(evalCond(-1, UPDATE, nullptr));
    EXPECT_FALSE(evalCond(RULE_COUNT, UPDATE, nullptr));
}

// Clicks about the Start button's box, each given from its top-left corner:
// a click on any of its edges hits.
const started_world::ButtonBox BUTTON = started_world::startButtonBox();
struct ClickCase {
    float camX;
    int32_t dx, dy; // the pointer on the screen, from the button's corner
    bool hits;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << "camera x " << c.camX << " click at the button's corner + " << c.dx << " " << c.dy;
}

class ClickOnStart : public ::testing::TestWithParam<ClickCase> {
  protected:
    // Must not call GetParam: a plain TEST_F below shares this fixture and has no parameter.
    void SetUp() override { startGame(); }
};

// The pointer is in screen units and the button in world units, so the camera's x is added before
// the comparison. Camera 10 and dx -10 give BUTTON.x - 10 + 10, the left edge itself, a hit; dx
// width + 1 - 10 lands one past the right edge, a miss.
TEST_P(ClickOnStart, HitsTheBoxWithItsEdges) {
    const ClickCase& c = GetParam();
    STATE.camX = c.camX;
    STATE.pointerX = BUTTON.x + c.dx;
    STATE.pointerY = BUTTON.y + c.dy;
    STATE.clicked = 1;
    EXPECT_EQ(evalCondText("mouse clicked on Start", UPDATE, nullptr), c.hits);
}

// Both ends belong to the box: offsets 0 and width hit, -1 and width + 1 miss, and likewise for
// the height.
INSTANTIATE_TEST_SUITE_P(
    Edges, ClickOnStart,
    ::testing::Values(ClickCase{0, 0, 0, true}, ClickCase{0, BUTTON.width, BUTTON.height, true},
                      ClickCase{0, BUTTON.width / 2, BUTTON.height, true},
                      ClickCase{0, BUTTON.width + 1, 0, false},
                      ClickCase{0, -1, BUTTON.height / 2, false},
                      ClickCase{0, BUTTON.width / 2, -1, false},
                      ClickCase{0, BUTTON.width / 2, BUTTON.height + 1, false},
                      // the camera 10 to the right: the screen point 10 more to the left
                      ClickCase{10, -10, 0, true}, ClickCase{10, BUTTON.width + 1 - 10, 0, false}),
    CaseName());

// The pointer rests at the button's middle, so position cannot explain a miss. The click is set
// before the button is made inactive, leaving its inactive state as the one reason for the second
// false.
TEST_F(ClickOnStart, NeedsAClickAndAnActiveButton) {
    STATE.pointerX = BUTTON.x + BUTTON.width / 2;
    STATE.pointerY = BUTTON.y + BUTTON.height / 2;
    EXPECT_FALSE(evalCondText("mouse clicked on Start", UPDATE, nullptr));
    STATE.clicked = 1;
    actor(MENU, 0).active = 0;
    EXPECT_FALSE(evalCondText("mouse clicked on Start", UPDATE, nullptr));
}

} // namespace
