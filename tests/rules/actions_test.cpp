/*
 * Feeds action phrases to execActionText on a started game and compares the STATE they leave with
 * what each phrase should do. The LevelInPlay fixture enters the Level and leaves a text and a
 * timer behind, so a phrase that clears or restarts something has something to act on. Phrases
 * that must do nothing run between a snapshot and a comparison with it, and the others are judged
 * by the variables, timers, texts, scenes or actors they change. Tables of cases drive the
 * parameterised suites, and later fixtures build on LevelInPlay by calling its SetUp first.
 */
#include "case_name.h"
#include "game_world.h"
#include "rules/actions.h"
#include "world/vars.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

using namespace game;

namespace {

// Stands in the tables for a phrase run without a context actor, as a scene rule runs it; self()
// turns it into a null pointer.
constexpr int32_t NONE = -1;

// The Level a few frames in, with two texts on screen and a timer running.
class LevelInPlay : public ::testing::Test {
  protected:
    // A failed ASSERT here ends the set-up, and googletest then skips the test body, so no test
    // runs on a Level that was not entered.
    void SetUp() override {
        startGame();
        ASSERT_TRUE(enteredLevel());
        frame();
        // The fields are the name, x, y, the scale and then the message: Note stands at (1, 2)
        // with scale 3 and reads "hello".
        execActionText("show text Note at 1 2 3 hello", nullptr);
        // The time is given in milliseconds but kept in seconds, so these 500 show up as 0.5 in
        // the timer's remaining field.
        startTimer("t", LEVEL, 500);
    }
    Actor* self(int32_t slot) { return slot == NONE ? nullptr : &levelActor(slot); }
};

struct NoOpCase {
    const char* phrase;
    // A slot of the Level's actor table, or NONE. It matters which one a case gives: with PLAYER a
    // phrase about self fails because of its wording, with NONE because there is no self.
    int32_t self;
};

// googletest finds this overload by the argument's type and shows the phrase in a failure message;
// without it the struct would be printed as raw bytes.
void PrintTo(const NoOpCase& c, std::ostream* os) {
    *os << '"' << c.phrase << '"';
}

class PhrasesThatDoNothing : public LevelInPlay, public ::testing::WithParamInterface<NoOpCase> {};

// A phrase that matches no command, or whose fields do not all read, leaves
// every byte of the state as it was.
TEST_P(PhrasesThatDoNothing, LeaveTheStateAsItWas) {
    // Has to come after the fixture's set-up and before the phrase: taken later, it would already
    // hold the change it is meant to reveal.
    const State& before = snapshot();
    execActionText(GetParam().phrase, self(GetParam().self));
    EXPECT_TRUE(unchangedSince(before));
}

// Commands are matched exactly. A capital, a leading blank, a trailing blank or a longer word such
// as "selfish" is enough to miss. The "remove self" variants get a real actor and the "clear
// texts" variants have Note on screen, so a match that is too loose would change the state.
INSTANTIATE_TEST_SUITE_P(
    NoCommand, PhrasesThatDoNothing,
    ::testing::Values(NoOpCase{"", PLAYER}, NoOpCase{"jump", PLAYER},
                      NoOpCase{"Move actor self by 1 1", PLAYER},
                      NoOpCase{" move actor self by 1 1", PLAYER}, NoOpCase{"move actor", PLAYER},
                      NoOpCase{"remove self ", PLAYER}, NoOpCase{"remove selfish", PLAYER},
                      NoOpCase{"clear texts ", NONE}, NoOpCase{"clear texts now", NONE}),
    CaseName());

// Scene names are compared with their case, so "level" and "win" name no scene, and a trailing
// blank or word counts as part of the name. "remove self" is spelt correctly here and fails for
// want of a context actor.
INSTANTIATE_TEST_SUITE_P(
    WorldCommands, PhrasesThatDoNothing,
    ::testing::Values(NoOpCase{"set camera position 5", NONE},
                      NoOpCase{"set camera position x y", NONE}, NoOpCase{"set variable ", NONE},
                      NoOpCase{"set variable x", NONE}, NoOpCase{"set variable x to", NONE},
                      NoOpCase{"set variable x = 4", NONE},
                      // one number: no falling back to the plain " to " form
                      NoOpCase{"set variable x to random 5", NONE}, NoOpCase{"start timer u", NONE},
                      NoOpCase{"start timer u soon", NONE}, NoOpCase{"change scene level", NONE},
                      NoOpCase{"change scene Win ", NONE}, NoOpCase{"go to scene win", NONE},
                      NoOpCase{"go to scene Win now", NONE}, NoOpCase{"reset scene level", NONE},
                      NoOpCase{"reset scene ", NONE}, NoOpCase{"remove self", NONE},
                      NoOpCase{"show text Note", NONE}, NoOpCase{"show text Note at 1 2", NONE},
                      NoOpCase{"show text Note at 1 2 big", NONE}, NoOpCase{"set text Note", NONE},
                      NoOpCase{"set text Note to", NONE}, NoOpCase{"hide text Missing", NONE},
                      NoOpCase{"hide text Note ", NONE}, NoOpCase{"hide text ", NONE}),
    CaseName());

// These fail on a missing number, an unknown name or surplus characters. "follow actor Self" does
// nothing although "move actor SeLf" works, because follow accepts self in lower case alone.
// "create actor Bullet at 10 20" fails because "at" expects the name of a place; coordinates
// follow the template name directly. Start is no template of the Level, so it cannot be created
// there.
INSTANTIATE_TEST_SUITE_P(
    ActorCommands, PhrasesThatDoNothing,
    ::testing::Values(
        NoOpCase{"move actor self by 5", PLAYER}, NoOpCase{"move actor self by 0 -4", NONE},
        NoOpCase{"move actor Nobody by 5 5", PLAYER},
        NoOpCase{"move actor self to actor Nobody", GUN},
        NoOpCase{"rotate actor self to 90 ", PLAYER}, NoOpCase{"rotate actor self by 90 ", PLAYER},
        NoOpCase{"rotate actor self to mouse now", PLAYER},
        NoOpCase{"rotate actor self to mouse ", PLAYER},
        NoOpCase{"rotate actor self to actor Nobody by 5", PLAYER},
        NoOpCase{"rotate actor self around 5", PLAYER}, NoOpCase{"step actor self", PLAYER},
        NoOpCase{"step actor self far", PLAYER}, NoOpCase{"follow actor Self", PLAYER},
        NoOpCase{"follow actor self", NONE}, NoOpCase{"follow actor self ", PLAYER},
        NoOpCase{"follow actor Nobody", PLAYER}, NoOpCase{"create actor Bullet at 10 20", PLAYER},
        NoOpCase{"create actor Bullet at Nowhere", PLAYER}, NoOpCase{"create actor Start", PLAYER},
        NoOpCase{"create actor Start 1 2", PLAYER}, NoOpCase{"create actor ", PLAYER},
        NoOpCase{"remove actor Nobody", PLAYER}, NoOpCase{"remove actor Enemy1 ", PLAYER},
        NoOpCase{"set actor hidden enemy1", PLAYER},
        NoOpCase{"set actor sprite Player Gun", PLAYER},
        NoOpCase{"set actor sprite Player", PLAYER},
        NoOpCase{"set actor sprite Nobody gun", PLAYER}),
    CaseName());

TEST_F(LevelInPlay, ByRuleNumberUseTheRuleTable) {
    // Rule 30 rewrites the counter: by its number as by its phrase.
    scene(LEVEL).vars[0].value = 2;
    // The phrase taken straight from the table gives the reference text, with $enemiesLeft at 2.
    execActionText(ACTION_THEN[30], nullptr);
    const std::string byPhrase = textOf("ECount");
    // Empties the list so that the text compared next can come from execAction alone and not from
    // the phrase before it.
    execActionText("clear texts", nullptr);
    execAction(30, nullptr);
    EXPECT_EQ(textOf("ECount"), byPhrase);
    // Guards the comparison above: two missing or empty texts would be equal too, so the shown
    // count must really be in there.
    EXPECT_NE(byPhrase.find(content_facts::shown(2)), std::string::npos) << byPhrase;
    const State& before = snapshot();
    // The two numbers just outside the valid range of 0 to RULE_COUNT - 1 are ignored rather than
    // used as an index.
    execAction(-1, nullptr);
    execAction(RULE_COUNT, nullptr);
    EXPECT_TRUE(unchangedSince(before));
}

TEST_F(LevelInPlay, SetCameraPositionMovesTheCameraButKeepsTheFollowTarget) {
    // A target is set first because a command that dropped it would otherwise go unnoticed. No
    // frame runs before the checks, so following cannot move the camera away from the values just
    // set.
    STATE.followTarget = &levelActor(PLAYER);
    execActionText("set camera position 12.5 -3", nullptr);
    EXPECT_EQ(STATE.camX, 12.5f);
    EXPECT_EQ(STATE.camY, -3.0f);
    EXPECT_EQ(STATE.followTarget, &levelActor(PLAYER));
}

struct VarCase {
    const char* phrase;
    // The variable read back after the phrase has run, looked up in the Level.
    const char* name;
    float value;
};

void PrintTo(const VarCase& c, std::ostream* os) {
    *os << '"' << c.phrase << '"';
}

class SetVariable : public LevelInPlay, public ::testing::WithParamInterface<VarCase> {};

TEST_P(SetVariable, StoresTheValue) {
    // The formulas read this variable, so it must exist before the phrase runs.
    setVar("two", LEVEL, 2);
    execActionText(GetParam().phrase, nullptr);
    EXPECT_EQ(getVar(GetParam().name, LEVEL), GetParam().value);
}

// Multiplication binds tighter than addition, so "2 + 3 * two" is 2 + 3 * 2 = 8. A bracket left
// open ends with the text, which makes "(1 + two" 3. "two2" is a name of its own and unknown, so
// it gives 0 and not 2. With "1 to 2" behind the first " to ", reading stops after the 1. In the
// random forms a count of 1 leaves just the lower bound, which makes their results predictable.
INSTANTIATE_TEST_SUITE_P(
    Forms, SetVariable,
    ::testing::Values(
        VarCase{"set variable enemiesLeft to 7", "enemiesLeft", 7},
        VarCase{"set variable enemiesLeft to enemiesLeft - 1", "enemiesLeft", ENEMIES_AT_START - 1},
        VarCase{"set variable x to enemiesLeft", "x", ENEMIES_AT_START},
        VarCase{"set variable x to \t enemiesLeft", "x", ENEMIES_AT_START},
        VarCase{"set variable x to missing", "x", 0},
        VarCase{"set variable x to enemiesLeft + 0", "x", ENEMIES_AT_START},
        VarCase{"set variable x to 2 + 3 * two", "x", 8},
        VarCase{"set variable x to (1 + two", "x", 3}, VarCase{"set variable x to -two", "x", -2},
        VarCase{"set variable x to two2", "x", 0}, VarCase{"set variable x  to 3", "x", 3},
        // the first " to " counts
        VarCase{"set variable x to 1 to 2", "x", 1},
        VarCase{"set variable x to random 4 4", "x", 4},
        // count below 1: always the lower bound
        VarCase{"set variable x to random 5 1", "x", 5},
        // counts that are no number or do not fit an int are 1
        VarCase{"set variable x to random 3 nan", "x", 3},
        VarCase{"set variable x to random 0 3e9", "x", 0},
        VarCase{"set variable x to random -1e30 1e30", "x", -1e30f}),
    CaseName());

// Both bounds can come up, and the steps are whole ones counted from the lower bound: from 0.5 up
// to 2.7 that gives 0.5, 1.5 and 2.5, as 3.5 would lie above. With 300 draws, missing one of six
// equally likely values has a chance of about 1 in 10 to the 23rd, and the fixed seed makes
// std::rand repeat its sequence.
TEST_F(LevelInPlay, ARandomValueIsOneOfTheWholeStepsFromTheLowerBound) {
    std::srand(1);
    std::set<float> dice, halves;
    for (int i = 0; i < 300; i++) {
        execActionText("set variable x to random 1 6", nullptr);
        dice.insert(getVar("x", LEVEL));
        execActionText("set variable y to random 0.5 2.7", nullptr);
        halves.insert(getVar("y", LEVEL));
    }
    EXPECT_EQ(dice, (std::set<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(halves, (std::set<float>{0.5f, 1.5f, 2.5f}));
}

TEST_F(LevelInPlay, VariablesAndTimersUseTheActionScene) {
    // Switched by hand, so the Level keeps its own enemiesLeft and its own timer t. The same names
    // then get separate entries in Win: 2000 ms becomes 2.0 there while the Level's timer stays at
    // 0.5.
    STATE.currentScene = WIN;
    execActionText("set variable enemiesLeft to 9", nullptr);
    execActionText("start timer t 2000", nullptr);
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), ENEMIES_AT_START);
    EXPECT_EQ(getVar("enemiesLeft", WIN), 9.0f);
    ASSERT_EQ(scene(WIN).timerCount, 1);
    EXPECT_EQ(scene(WIN).timers[0].remaining, 2.0f);
    EXPECT_EQ(scene(LEVEL).timers[0].remaining, 0.5f);
}

TEST_F(LevelInPlay, StartTimerRestartsARunningTimer) {
    // Marked as fired so that the restart has a flag to clear. The count of 1 afterwards shows
    // that the running timer was reused and no second t was added.
    scene(LEVEL).timers[0].fired = 1;
    execActionText("start timer t 250", nullptr);
    ASSERT_EQ(scene(LEVEL).timerCount, 1);
    EXPECT_EQ(scene(LEVEL).timers[0].remaining, 0.25f);
    EXPECT_EQ(scene(LEVEL).timers[0].fired, 0);
}

// ---- Scene commands ---------------------------------------------------------

class SceneCommands : public LevelInPlay {
  protected:
    // Leaves marks of play on the Level: a moved player, a removed enemy and a counter at 3. A
    // scene that is merely resumed still has them, a rebuilt one does not.
    void SetUp() override {
        LevelInPlay::SetUp();
        levelActor(PLAYER).x = 50;
        levelActor(ENEMY1).active = 0;
        scene(LEVEL).vars[0].value = 3;
    }
    // Undoes-the-marks check: no created actors beyond the first ones, the player back at its
    // template's x instead of 50, and Enemy1 active again. Variables and timers are left out
    // because the rebuilding commands differ on them.
    bool levelLooksBuilt() {
        return scene(LEVEL).actorCount == FIRST_FREE &&
               levelActor(PLAYER).x == levelActor(PLAYER).tmpl->x && levelActor(ENEMY1).active == 1;
    }
};

TEST_F(SceneCommands, GoToSceneBuildsOnlyOnTheFirstVisitAndEmptiesTheTexts) {
    execActionText("go to scene Win", nullptr);
    EXPECT_EQ(STATE.currentScene, WIN);
    EXPECT_EQ(STATE.built[WIN], 1);
    EXPECT_EQ(STATE.textCount, 0);
    // The first change of scene emptied the list, so a text is needed again for the second change
    // to have something to remove.
    execActionText("show text Note at 1 2 3 back", nullptr);
    execActionText("go to scene Level", nullptr);
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_EQ(levelActor(PLAYER).x, 50.0f) << "a built scene resumes as it was left";
    EXPECT_EQ(STATE.textCount, 0);
    EXPECT_EQ(scene(LEVEL).started, 1);
}

// The commands that rebuild the level in play (enemiesLeft 3, a timer
// running, started, texts on screen): what each keeps of the rest.
struct RebuildCase {
    const char* phrase;
    int32_t from; // the current scene when the command runs
    // 3 if the command keeps the variables, ENEMIES_AT_START if it resets them.
    float enemiesLeft;
    // 1 if the fixture's timer survives, 0 if the scene's timers are dropped.
    int32_t timers;
    uint8_t started;
    bool keepsTexts; // else the text list is emptied
};

void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << '"' << c.phrase << '"';
}

class Rebuild : public SceneCommands, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(Rebuild, BuildsTheLevelAndKeepsOrResetsTheRest) {
    const RebuildCase& c = GetParam();
    // Set directly and not by a "go to scene" phrase, which would empty the texts before the
    // command under test runs.
    STATE.currentScene = c.from;
    const int32_t texts = STATE.textCount;
    // With no texts on screen, keeping the list and emptying it would look the same.
    ASSERT_GT(texts, 0);
    execActionText(c.phrase, nullptr);
    EXPECT_EQ(STATE.currentScene, LEVEL);
    EXPECT_TRUE(levelLooksBuilt());
    EXPECT_EQ(getVar("enemiesLeft", LEVEL), c.enemiesLeft);
    EXPECT_EQ(scene(LEVEL).timerCount, c.timers);
    EXPECT_EQ(scene(LEVEL).started, c.started);
    EXPECT_EQ(STATE.textCount, c.keepsTexts ? texts : 0);
}

// The reset case starts in Win to show that the command enters the scene it names; the restart
// case starts in the Level because that command works on whichever scene is current.
INSTANTIATE_TEST_SUITE_P(SceneCommands, Rebuild,
                         ::testing::Values(
                             // keeps the variables, the timers, the started flag and the texts
                             RebuildCase{"change scene Level", LEVEL, 3, 1, 1, true},
                             // whatever follows, it resets and builds the current scene
                             RebuildCase{"restart scene please", LEVEL, ENEMIES_AT_START, 0, 0,
                                         true},
                             // resets, builds and enters the scene, and empties the texts
                             RebuildCase{"reset scene Level", WIN, ENEMIES_AT_START, 0, 0, false}),
                         CaseName());

// ---- remove self ------------------------------------------------------------

TEST_F(LevelInPlay, RemoveSelfClearsTheActorAndRunsItsRemovedRules) {
    STATE.keys[uint8_t('W')] = 1; // the Player's "key down w" rule holds in any event
    Actor& player = levelActor(PLAYER);
    execActionText("remove self", &player);
    EXPECT_EQ(player.active, 0);
    EXPECT_EQ(player.y, Y_AFTER_W) << "\"actor removed\" reached the Player's rules";
    // Removing marks the actor inactive but frees no slot, so the count stays and later actors
    // keep their places.
    EXPECT_EQ(scene(LEVEL).actorCount, FIRST_FREE);
    // A second event would move the player by another W step, away from Y_AFTER_W.
    execActionText("remove self", &player);
    EXPECT_EQ(player.y, Y_AFTER_W) << "an inactive actor fires no second event";
}

// ---- Texts ------------------------------------------------------------------

class Texts : public LevelInPlay {
  protected:
    // Drops the texts the Level starts with, so the tests can count from zero and expect their
    // first item in slot 0.
    void SetUp() override {
        LevelInPlay::SetUp();
        execActionText("clear texts", nullptr);
    }
};

TEST_F(Texts, ShowTextPlacesTheExpandedMessageAndUpdatesInPlace) {
    execActionText("show text ECount at 8 4 1 ENEMIES LEFT: $enemiesLeft", nullptr);
    ASSERT_EQ(STATE.textCount, 1);
    // This reference is used again after the second phrase, which works because an existing name
    // is updated in its own slot.
    const TextItem& item = STATE.texts[0];
    EXPECT_STREQ(item.name, "ECount");
    EXPECT_EQ(item.x, 8.0f);
    EXPECT_EQ(item.y, 4.0f);
    EXPECT_EQ(item.scale, 1);
    EXPECT_EQ(item.text, "ENEMIES LEFT: " + content_facts::shown(scene(LEVEL).vars[0].value));
    scene(LEVEL).vars[0].value = 4;
    // Blanks and tabs between the scale and the message are skipped, while those inside and at the
    // end of the message stay, hence "left  4 ". The scale of 0 is stored as given. The variable
    // is read when the phrase runs, so the new 4 appears through this second call.
    execActionText("show text ECount at 9.5 -2 0  \t  left  $enemiesLeft ", nullptr);
    ASSERT_EQ(STATE.textCount, 1);
    EXPECT_EQ(item.x, 9.5f);
    EXPECT_EQ(item.y, -2.0f);
    EXPECT_EQ(item.scale, 0);
    EXPECT_STREQ(item.text, "left  4 ");
}

// The name is whatever stands between "show text " and " at ". Two blanks in a row therefore leave
// an empty name, which is an entry like any other.
TEST_F(Texts, ShowTextNamesMayHoldBlanksOrBeEmptyAndTheMessageMayBeEmpty) {
    execActionText("show text My Label at 1 2 3 x", nullptr);
    execActionText("show text  at 1 2 3 y", nullptr);
    execActionText("show text Bare at 1 2 3", nullptr);
    EXPECT_EQ(textOf("My Label"), "x");
    EXPECT_EQ(textOf(""), "y");
    EXPECT_EQ(textOf("Bare"), "");
    EXPECT_EQ(STATE.textCount, 3);
}

// Both commands cut at the same length: of 200 bytes 127 remain, and the "!" at the end of the
// second message is lost with the rest.
TEST_F(Texts, AMessageIsCutTo127Bytes) {
    std::string longMessage(200, 'm');
    execActionText(("show text Long at 0 0 1 " + longMessage).c_str(), nullptr);
    EXPECT_EQ(textOf("Long"), std::string(127, 'm'));
    execActionText(("set text Long to " + longMessage + "!").c_str(), nullptr);
    EXPECT_EQ(textOf("Long"), std::string(127, 'm'));
}

// An existing item keeps its place and scale. A new one starts at (0, 0) with scale 8. Unlike
// "show text", this command keeps extra blanks, so the second blank behind "to" becomes part of
// the message.
TEST_F(Texts, SetTextReplacesOnlyTheMessageOrAddsAnItemAtTheOrigin) {
    execActionText("show text A at 5 6 2 old", nullptr);
    execActionText("set text A to  new text", nullptr);
    EXPECT_EQ(text("A")->x, 5.0f);
    EXPECT_EQ(text("A")->scale, 2);
    EXPECT_EQ(textOf("A"), " new text") << "nothing is skipped behind \" to \"";
    execActionText("set text B to $enemiesLeft left", nullptr);
    ASSERT_NE(text("B"), nullptr);
    EXPECT_EQ(text("B")->x, 0.0f);
    EXPECT_EQ(text("B")->y, 0.0f);
    EXPECT_EQ(text("B")->scale, 8);
    EXPECT_EQ(textOf("B"), content_facts::shown(ENEMIES_AT_START) + " left");
}

// Setting a text cuts the name before looking it up: the 43 bytes shrink to the same 31 and hit
// the item already there. Hiding compares the full 40 bytes with the stored 31 and finds nothing.
TEST_F(Texts, NamesAreCutTo31BytesWhichHideTextDoesNotFind) {
    std::string name(40, 'n');
    execActionText(("show text " + name + " at 1 1 1 first").c_str(), nullptr);
    execActionText(("set text " + name + "zzz to second").c_str(), nullptr);
    ASSERT_EQ(STATE.textCount, 1);
    EXPECT_EQ(std::string(STATE.texts[0].name), name.substr(0, 31));
    EXPECT_STREQ(STATE.texts[0].text, "second");
    execActionText(("hide text " + name).c_str(), nullptr);
    EXPECT_EQ(STATE.textCount, 1);
}

TEST_F(Texts, AFullListIgnoresNewNamesAndStillUpdatesExistingOnes) {
    for (int i = 0; i < MAX_TEXTS; i++)
        execActionText(("show text T" + std::to_string(i) + " at 0 0 1 x").c_str(), nullptr);
    ASSERT_EQ(STATE.textCount, MAX_TEXTS);
    execActionText("show text Extra at 0 0 1 x", nullptr);
    execActionText("set text Other to x", nullptr);
    EXPECT_EQ(STATE.textCount, MAX_TEXTS);
    EXPECT_EQ(text("Extra"), nullptr);
    EXPECT_EQ(text("Other"), nullptr);
    // T15 must be among the names added above, so this needs a MAX_TEXTS of at least 16.
    execActionText("show text T15 at 0 0 1 changed", nullptr);
    execActionText("set text T0 to also", nullptr);
    EXPECT_EQ(textOf("T15"), "changed");
    EXPECT_EQ(textOf("T0"), "also");
}

// Hiding the first item moves B to slot 0 and C to slot 1; hiding the last one shortens the list
// without moving anything.
TEST_F(Texts, HideTextMovesTheLaterItemsUpInOrder) {
    execActionText("show text A at 0 0 1 a", nullptr);
    execActionText("show text B at 0 0 1 b", nullptr);
    execActionText("show text C at 0 0 1 c", nullptr);
    execActionText("hide text A", nullptr);
    ASSERT_EQ(STATE.textCount, 2);
    EXPECT_STREQ(STATE.texts[0].name, "B");
    EXPECT_STREQ(STATE.texts[1].name, "C");
    execActionText("hide text C", nullptr);
    ASSERT_EQ(STATE.textCount, 1);
    EXPECT_STREQ(STATE.texts[0].name, "B");
}

TEST_F(Texts, ClearTextsEmptiesTheList) {
    execActionText("show text A at 0 0 1 a", nullptr);
    execActionText("clear texts", nullptr);
    EXPECT_EQ(STATE.textCount, 0);
}

} // namespace
