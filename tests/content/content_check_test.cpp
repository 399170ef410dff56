// The content check: the shipped game passes it, each slip an author is
// likely to make, made in a small game of its own, is named by it, and the
// unusual edits that the engine reads well pass. Limits and counts are read
// from the engine and the content, never written here.
#include "content_check.h"
#include "small_game.h"

#include "content/font.h"
#include "temporary_path.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// One message to a line, streamed into the assertions below so that a failure prints the findings
// that were there.
std::string allMessages(const std::vector<ContentFinding>& findings) {
    std::string all;
    for (const ContentFinding& f : findings) all += f.message + "\n";
    return all;
}

// The comparison adds 1 or 0 for each finding. A rule of -1 would count the findings that belong
// to no rule.
size_t findingsOf(const std::vector<ContentFinding>& findings, int32_t rule) {
    size_t n = 0;
    for (const ContentFinding& f : findings) n += f.rule == rule;
    return n;
}

// The shipped tables must give no finding at all, so an edit to the game that the check objects to
// fails here with the messages printed.
TEST(ContentCheck, FindsNothingInTheShippedGame) {
    std::vector<ContentFinding> findings = checkContent(shippedContent());
    EXPECT_TRUE(findings.empty()) << allMessages(findings);
}

// The unedited small game is the ground the cases below stand on: they change something in it and
// ascribe what the check then says to that change. A finding here would make the correct edits
// fail as well.
TEST(ContentCheck, FindsNothingInTheSmallGame) {
    SmallGame game;
    std::vector<ContentFinding> findings = checkContent(game.tables());
    EXPECT_TRUE(findings.empty()) << allMessages(findings);
}

// ---- What the engine's font and limits make of a case ------------------------------

// The last lit column of a byte's glyph, 0 to GLYPH_COLUMNS - 1.
int32_t lastLitColumn(char c) {
    // Glyphs start at byte 32 with GLYPH_ROWS bytes each, one per row. Bit 0x10 is column 0, so
    // 0x08 is column 1 and 0x01 column 4. The row that reaches furthest right decides; a glyph
    // with nothing lit would leave -1. The byte must be 32 or more, or the index falls before the
    // table.
    int32_t last = -1;
    for (int32_t row = 0; row < GLYPH_ROWS; row++)
        for (int32_t column = 0; column < GLYPH_COLUMNS; column++)
            if (FONT5X7[(c - 32) * GLYPH_ROWS + row] & (0x10 >> column))
                last = std::max(last, column);
    return last;
}

// "show text Hint at X 110 1 CLICK TO PLAY" with its last lit column at x `right`.
std::string hintEndingAt(int32_t right) {
    const std::string message = "CLICK TO PLAY";
    // The last glyph starts one advance to the right for each byte before it. The message has 13
    // bytes, so with an advance of 6 and a Y whose last lit column is 4, a right of 319 gives x =
    // 319 - 72 - 4 = 243, and 320, the first column outside, gives 244.
    int32_t x = right - int32_t(message.size() - 1) * GLYPH_ADVANCE - lastLitColumn(message.back());
    return "show text Hint at " + std::to_string(x) + " 110 1 " + message;
}

// The default x is a name byte, so a run of it is one word of the wanted length; with a blank it
// lengthens a text without lighting a pixel.
std::string bytes(size_t n, char c = 'x') {
    return std::string(n, c);
}

// The fields hold a NUL too, so the room is one less than the size: 63 bytes for a name, 31 for a
// text's name, 127 for a text. The room itself is the longest that passes, and one byte more the
// shortest that is reported.
const size_t NAME_ROOM = size_t(NAME_SIZE - 1);
const size_t TEXT_NAME_ROOM = sizeof(TextItem::name) - 1;
const size_t TEXT_ROOM = sizeof(TextItem::text) - 1;

// A menu of `count` texts, each shown and inside the picture.
void showTexts(SmallGame& g, int32_t count) {
    // The menu already shows Hint, so it ends up with count + 1 texts. A single X at scale 1 in
    // the corner cannot run off the picture, which leaves the number of texts as the thing to
    // object to.
    for (int32_t i = 0; i < count; i++)
        g.addRule(g.menu, "scene started", "show text T" + std::to_string(i) + " at 0 0 1 X");
}

// A level that sets `count` variables besides its own, each read too.
void setVariables(SmallGame& g, int32_t count) {
    // Setting v0 to v0 + 1 both sets and reads it, which keeps the never-read and never-set
    // findings out. The level's own enemiesLeft is a scene variable and takes no place among the
    // global ones that setVar adds, so count alone is weighed against MAX_VARS.
    for (int32_t i = 0; i < count; i++) {
        std::string name = "v" + std::to_string(i);
        g.addRule(g.level, "scene started", "set variable " + name + " to " + name + " + 1");
    }
}

// A menu with `count` timers, each started and tested.
void startTimers(SmallGame& g, int32_t count) {
    // Start and test go in together, for a timer with just one of them is a finding of its own.
    // The menu's timer tip comes on top, which makes count + 1 timers.
    for (int32_t i = 0; i < count; i++) {
        std::string name = "t" + std::to_string(i);
        g.addRule(g.menu, "scene started", "start timer " + name + " 100");
        g.addRule(g.menu, "timer " + name + " fires", "hide text Hint");
    }
}

// A scene of `count` templates, each with an actor when it starts.
void addActors(SmallGame& g, int32_t count) {
    // A scene of its own has no actors from elsewhere, so its initial actors number exactly count,
    // unlike the texts and timers, which add to what the menu has.
    std::vector<Template> crowd;
    for (int32_t i = 0; i < count; i++)
        crowd.push_back(makeTemplate("A" + std::to_string(i), 0, 0, 0, NO_SPRITE, 1));
    g.addScene("Crowd", crowd);
}

// ---- The slips ------------------------------------------------------------------

struct Slip {
    // Goes to SCOPED_TRACE, so a failure in the shared checking code tells which case it came
    // from.
    const char* name;
    // Edits a new SmallGame before its tables are taken, so the check sees the change.
    std::function<void(SmallGame&)> make;
    // Must be met by the same finding as rule and mentions: the right problem reported for another
    // rule does not count.
    ContentProblem problem;
    int32_t rule;            // the rule the report names, -1 for none
    std::string mentions;    // text the report holds
    // Catches a report that names the right problem but quotes a wrong thing, such as a number
    // gone negative. The default lets a row leave it out.
    std::string absent = ""; // text no report holds, if any
};

using enum ContentProblem;

// Slips in the shape of a phrase. The expected rule is the index edited in when or then, as both
// are indexed by rule number.
std::vector<Slip> phraseSlips() {
    // A phrase that fits no form is NoForm, while one that fits a form up to some field is
    // reported for that field: "move actor self by 4" is known as a move and lacks its second
    // number. 1e39 reads whole as a number but lies above the largest float, about 3.4e38, hence
    // BadNumber and not NotWhole.
    return {
        {"a misspelt condition keyword", [](SmallGame& g) { g.when[4] = "key dwn w"; }, NoForm, 4,
         "rule 4, in the list of template \"Player\" of scene \"Level\": \"key dwn w\": matches no "
         "condition form"},
        {"a misspelt action verb", [](SmallGame& g) { g.then[8] = "setp actor self 6"; }, NoForm, 8,
         "\"setp actor self 6\": matches no action form"},
        {"a wrong event name", [](SmallGame& g) { g.when[7] = "actor spawned"; }, NoForm, 7,
         "\"actor spawned\": matches no condition form"},
        {"words left over", [](SmallGame& g) { g.when[13] = "variable enemiesLeft == 0 now"; },
         LeftOver, 13, "words left over after the last field: \" now\""},
        {"a missing number", [](SmallGame& g) { g.then[4] = "move actor self by 4"; }, Missing, 4,
         "a field is missing: number"},
        {"a random draw's missing bound",
         [](SmallGame& g) { g.then[10] = "set variable enemiesLeft to random 5"; }, Missing, 10,
         "a field is missing: number", "\"random\""},
        {"a number written 1,5", [](SmallGame& g) { g.then[11] = "step actor self 1,5"; }, NotWhole,
         11, "\"1,5\" does not read whole as a number"},
        {"1,5 in the shape it is closest to",
         [](SmallGame& g) { g.then[5] = "create actor Bullet 1,5 20"; }, NotWhole, 5,
         "\"1,5\" does not read whole as a number"},
        {"a number too large for a float",
         [](SmallGame& g) { g.then[11] = "step actor self 1e39"; }, BadNumber, 11,
         "\"1e39\" is too large for a number"},
        {"an unknown comparison", [](SmallGame& g) { g.when[13] = "variable enemiesLeft => 0"; },
         BadOperator, 13, "\"=>\" is none of"},
        {"the text separator without its blank",
         [](SmallGame& g) { g.then[1] = "show text Hint at90 110 1 CLICK TO PLAY"; }, Missing, 1,
         "a field is missing: \" at \""},
    };
}

std::vector<Slip> expressionSlips() {
    // Gives the edit that puts text behind rule 10's "to". The inner lambda keeps just the
    // pointer, so text has to outlive the list, as the literals below do. The joined phrase goes
    // through keep because the std::string that builds it ends with the statement.
    auto expression = [](const char* text) {
        return [text](SmallGame& g) {
            g.then[10] = g.keep(std::string("set variable enemiesLeft to ") + text);
        };
    };
    // Bytes are counted from 1 within the expression, not within the phrase. The evaluator in
    // world/expr.cpp gets through these texts without complaint: it reads a missing operand as 0,
    // does without a closing parenthesis and ignores what follows the expression. The check is
    // therefore what tells an author of the slip.
    return {
        {"an unbalanced parenthesis", expression("(enemiesLeft - 1"), BadExpression, 10,
         "the \"(\" at byte 1 is never closed"},
        {"a missing operand", expression("enemiesLeft -"), BadExpression, 10,
         "a number or name is missing after \"-\""},
        {"a missing operand in a group", expression("enemiesLeft * ()"), BadExpression, 10,
         "a number or name is missing after \"(\""},
        {"words left over in an expression", expression("enemiesLeft - 1 2"), BadExpression, 10,
         "words left over after the expression: \"2\""},
        {"a stray closing parenthesis", expression("enemiesLeft - 1)"), BadExpression, 10,
         "words left over after the expression: \")\""},
        {"a literal division by zero", expression("enemiesLeft / 0"), BadExpression, 10,
         "a division by the number 0"},
        {"a byte the reader does not know", expression("enemiesLeft - #"), BadExpression, 10,
         "\"#\" is no number, name, \"(\" or \"-\""},
        {"an empty expression", [](SmallGame& g) { g.then[10] = "set variable enemiesLeft to "; },
         BadExpression, 10, "the expression is empty"},
    };
}

// A key's flag is kept under one byte, with lower case folded to upper by keyFlagIndex. So "wa"
// tests w alone, and a condition on a key that sets no flag, such as e or q, can never hold.
std::vector<Slip> keySlips() {
    return {
        {"key down of a click key", [](SmallGame& g) { g.when[4] = "key down e"; }, KeyNeverSet, 4,
         "no key sets the flag of \"e\""},
        {"key down of the quit key", [](SmallGame& g) { g.when[4] = "key down q"; }, KeyNeverSet, 4,
         "no key sets the flag of \"q\""},
        {"key down of a word", [](SmallGame& g) { g.when[4] = "key down wa"; }, KeyFirstByteOnly, 4,
         "only the first byte of \"wa\" is the key"},
        {"key down without a key", [](SmallGame& g) { g.when[4] = "key down "; }, Missing, 4,
         "a field is missing: key"},
        {"key pressed, which never holds", [](SmallGame& g) { g.when[4] = "key pressed w"; },
         NeverHolds, 4, "this condition never holds"},
    };
}

// Names are matched exactly, capitals and blanks included: "player" does not find Player, and
// "win" or "Level " finds no scene, just as sceneIndexByName compares with strcmp.
std::vector<Slip> nameSlips() {
    // Where a rule stands matters as much as the names in it. Self and collisions belong to a
    // template's rules and "scene started" to a scene's own, so rule 12 is given a self it cannot
    // have and rule 6 an event that does not reach it.
    return {
        {"a wrong actor name", [](SmallGame& g) { g.then[6] = "move actor self to actor player"; },
         NoTemplate, 6, "scene \"Level\" has no template \"player\""},
        {"a template that does not exist",
         [](SmallGame& g) { g.then[5] = "create actor bullet at Gun"; }, NoTemplate, 5,
         "scene \"Level\" has no template \"bullet\""},
        {"a template name one byte over its field",
         [](SmallGame& g) {
             // 64 bytes, one over what the field takes in. The message quotes the field's width,
             // so the expected text is built from NAME_ROOM as well.
             g.then[5] = g.keep("create actor " + bytes(NAME_ROOM + 1) + " at Gun");
         },
         NameTooLong, 5, "is longer than its field, %" + std::to_string(NAME_ROOM) + "s"},
        {"a scene that does not exist", [](SmallGame& g) { g.then[13] = "go to scene win"; },
         NoScene, 13, "there is no scene \"win\""},
        {"a trailing blank", [](SmallGame& g) { g.then[0] = "go to scene Level "; }, NoScene, 0,
         "there is no scene \"Level \" (the name has a blank at an end)"},
        {"an image that does not exist",
         [](SmallGame& g) { g.then[7] = "set actor sprite Bullet Enemy"; }, NoImage, 7,
         "there is no image \"Enemy\""},
        {"self in a scene's own rules", [](SmallGame& g) { g.then[12] = "move actor self by 1 0"; },
         NoSelf, 12, "in the rules of scene \"Level\""},
        {"remove self in a scene's own rules", [](SmallGame& g) { g.then[14] = "remove self"; },
         NoSelf, 14, "holds or acts only in a template's rules"},
        {"an event that never reaches the list", [](SmallGame& g) { g.when[6] = "scene started"; },
         NotReached, 6, "\"scene started\" reaches only a scene's own rules"},
        {"a collision in a scene's own rules",
         [](SmallGame& g) { g.when[15] = "collision with Enemy"; }, NotReached, 15,
         "in the rules of scene \"Level\""},
        {"a collision with a template that does not collide",
         [](SmallGame& g) { g.when[9] = "collision with Gun"; }, NoCollision, 9,
         "template \"Gun\" does not collide"},
        {"a collision with a template of another scene",
         [](SmallGame& g) { g.when[9] = "collision with Start"; }, NoTemplate, 9,
         "scene \"Level\" has no template \"Start\""},
        {"a collision of a template that does not collide",
         [](SmallGame& g) { g.levelTemplate("Bullet").collides = 0; }, NoCollision, 9,
         "template \"Bullet\" does not collide"},
    };
}

// A misspelling leaves a half without its other: enemiesleft is set and has no reader, enemysLeft
// is read and has no setter. The row expects the finding at the rule with the misspelt name; the
// name left behind may be reported too, which expectNamed allows.
std::vector<Slip> variableAndTimerSlips() {
    // countDownTimers counts down just the timers with time left, so one started for 0 or -5 ms
    // never gets to fire. 1e39 ms is infinite as a float, and no number of frames brings that to
    // 0. In the row with two blanks before "to", the first blank stays with the name.
    return {
        {"a variable misspelt in one place",
         [](SmallGame& g) { g.then[10] = "set variable enemiesleft to enemiesLeft - 1"; },
         VariableNeverRead, 10,
         "variable \"enemiesleft\" is set and never read in scene \"Level\""},
        {"a variable read and never set",
         [](SmallGame& g) { g.when[13] = "variable enemysLeft == 0"; }, VariableNeverSet, 13,
         "variable \"enemysLeft\" is read and never set"},
        {"a variable name ending in a blank",
         [](SmallGame& g) { g.then[10] = "set variable enemiesLeft  to enemiesLeft - 1"; },
         NotOneWord, 10, "\"enemiesLeft \" is not one word (the name has a blank at an end)"},
        {"an initial variable ending in a blank",
         [](SmallGame& g) { g.scenes[1].varName = "enemiesLeft "; }, NotOneWord, -1,
         "the initial variable \"enemiesLeft \" of scene \"Level\" is not one word"},
        {"a variable name one byte over its field",
         [](SmallGame& g) {
             // The overlong name is the one being set here; in the row after this it is an
             // operand.
             g.then[10] = g.keep("set variable " + bytes(NAME_ROOM + 1) + " to 1");
         },
         NameTooLong, 10, "is longer than a name's " + std::to_string(NAME_ROOM) + " bytes"},
        {"an expression's name one byte over its field",
         [](SmallGame& g) {
             // nameValue reads a name of NAME_SIZE bytes or more as 0, so during play this operand
             // would quietly count as nothing.
             g.then[10] = g.keep("set variable enemiesLeft to " + bytes(NAME_ROOM + 1) + " - 1");
         },
         NameTooLong, 10, "is longer than a name's " + std::to_string(NAME_ROOM) + " bytes"},
        {"a timer started under one name and tested under another",
         [](SmallGame& g) { g.when[3] = "timer tips fires"; }, TimerNeverStarted, 3,
         "timer \"tips\" is tested and never started in scene \"Menu\""},
        {"a timer started and never tested",
         [](SmallGame& g) { g.then[2] = "start timer tips 3000"; }, TimerNeverTested, 2,
         "timer \"tips\" is started and never tested in scene \"Menu\""},
        {"a timer started for no time", [](SmallGame& g) { g.then[2] = "start timer tip 0"; },
         NeverRunsOut, 2, "timer \"tip\" started for 0 ms never runs out"},
        {"a timer started for less than none",
         [](SmallGame& g) { g.then[2] = "start timer tip -5"; }, NeverRunsOut, 2,
         "started for -5 ms never runs out"},
        {"a timer started for ever", [](SmallGame& g) { g.then[2] = "start timer tip 1e39"; },
         NeverRunsOut, 2, "started for 1e39 ms never runs out"},
    };
}

std::vector<Slip> textSlips() {
    // With 7 glyph rows and a picture of 240 this is y 234, and the text covers rows 234 to 240.
    // Row 239 is the last inside, so it is the smallest step below; y 233 is among the correct
    // edits.
    std::string below = "show text Hint at 90 " + std::to_string(SCREEN_HEIGHT - GLYPH_ROWS + 1) +
                        " 1 CLICK TO PLAY";
    // The expected ends are inclusive. At x 200 and scale 2, twelve advances of 6 and the last lit
    // column 4 give 200 + 2 * 76 = 352, and a font pixel is 2 wide, so 353. At scale 1000000000
    // the two X's end at 10999999999, beyond 32 bits; the forbidden "-" catches a sum that wrapped
    // round.
    return {
        {"a text past the picture's right edge",
         [](SmallGame& g) { g.then[1] = "show text Hint at 200 110 2 CLICK TO PLAY"; }, TextOutside,
         1, "is drawn from x 200 to 353, y 110 to 123: past its right edge"},
        {"a text one column past the right edge",
         [](SmallGame& g) { g.then[1] = g.keep(hintEndingAt(SCREEN_WIDTH)); }, TextOutside, 1,
         "to " + std::to_string(SCREEN_WIDTH) + ", y 110 to 116: past its right edge"},
        {"a text left of the picture",
         [](SmallGame& g) { g.then[1] = "show text Hint at -1 110 1 CLICK TO PLAY"; }, TextOutside,
         1, "is drawn from x -1 to "},
        {"a text above the picture",
         [](SmallGame& g) { g.then[1] = "show text Hint at 90 -1 1 CLICK TO PLAY"; }, TextOutside,
         1, "y -1 to 5: above it"},
        {"a text below the picture", [below](SmallGame& g) { g.then[1] = g.keep(below); },
         TextOutside, 1,
         "y " + std::to_string(SCREEN_HEIGHT - GLYPH_ROWS + 1) + " to " +
             std::to_string(SCREEN_HEIGHT) + ": below it"},
        {"a text set wider than where it was shown",
         [](SmallGame& g) {
             // The phrase itself holds no position, so the check has to take it from where Left is
             // shown.
             g.then[15] = "set text Left to THE ENEMIES THAT ARE LEFT IN THE WHOLE LEVEL OF THE "
                          "OUTPOST: $enemiesLeft";
         },
         TextOutside, 15, "past its right edge"},
        {"a huge scale", [](SmallGame& g) { g.then[1] = "show text Hint at 0 0 99999999999 X"; },
         BadNumber, 1, "\"99999999999\" is larger than a whole number holds", "-2147483648"},
        {"a large scale, reported as drawn",
         [](SmallGame& g) { g.then[1] = "show text Hint at 0 0 1000000000 XX"; }, TextOutside, 1,
         "is drawn from x 0 to 10999999999", "-"},
        {"a scale below 1", [](SmallGame& g) { g.then[1] = "show text Hint at 0 0 0 X"; },
         BadNumber, 1,
         "scale 0 is below 1: the text is drawn at scale " + std::to_string(DEFAULT_TEXT_SCALE)},
        {"a byte the font lacks",
         [](SmallGame& g) { g.then[1] = "show text Hint at 90 110 1 CAF\xc3\x89"; }, NoGlyph, 1,
         "the font has no glyph for bytes 195, 137: it is drawn as \"?\""},
        {"a tab in a text", [](SmallGame& g) { g.then[1] = "show text Hint at 90 110 1 A\tB"; },
         NoGlyph, 1, "no glyph for byte 9"},
        {"a text one byte over its field",
         [](SmallGame& g) {
             // X and 127 blanks make 128 bytes. The blanks light nothing, so the text is too long
             // without also running past the right edge.
             g.then[1] = g.keep("show text Hint at 0 110 1 X" + bytes(TEXT_ROOM, ' '));
         },
         TextTooLong, 1,
         "the text has " + std::to_string(TEXT_ROOM + 1) + " bytes, more than a text's " +
             std::to_string(TEXT_ROOM)},
        {"a text name one byte over its field",
         [](SmallGame& g) {
             // 32 bytes. A text's name field is half the size of a variable's or a timer's, so a
             // name that fits those can still be too long here.
             g.then[1] = g.keep("show text " + bytes(TEXT_NAME_ROOM + 1) + " at 0 110 1 X");
         },
         NameTooLong, 1,
         "is longer than a text name's " + std::to_string(TEXT_NAME_ROOM) + " bytes"},
        {"a text that is never shown", [](SmallGame& g) { g.then[3] = "hide text Tip"; }, NoText, 3,
         "no rule of scene \"Menu\" shows a text \"Tip\""},
    };
}

// Slips in the numbers, flags and lists of the tables. Where no single rule is to blame the
// expected rule is -1, and the message has to name the list entry, template or scene instead.
std::vector<Slip> tableSlips() {
    // An entry equal to the rule count is the first number past the last rule, the edge that a
    // test with > in place of >= would let through. Its message is built from another SmallGame,
    // because the game to be edited does not exist yet when the rows are made.
    return {
        {"a rule put in no list", [](SmallGame& g) { g.player.pop_back(); }, InNoList, 16,
         "rule 16: \"key down s\" / \"move actor self by 0 4\": in no list"},
        {"a rule not enabled", [](SmallGame& g) { g.enabled[9] = 0; }, NotEnabled, 9,
         "not enabled"},
        {"an enabled flag of 2", [](SmallGame& g) { g.enabled[9] = 2; }, BadFlag, 9,
         "enabled is 2, not 0 or 1"},
        {"a collides flag of 2", [](SmallGame& g) { g.levelTemplate("Enemy").collides = 2; },
         BadFlag, -1, "template \"Enemy\" of scene \"Level\": collides is 2, not 0 or 1"},
        {"an initial flag of 2", [](SmallGame& g) { g.levelTemplate("Enemy").initial = 2; },
         BadFlag, -1, "template \"Enemy\" of scene \"Level\": initial is 2, not 0 or 1"},
        {"a list entry that is no rule", [](SmallGame& g) { g.enemy[1] = 40; }, NoRule, -1,
         "entry 1, 40, is no rule's number"},
        {"a list entry equal to the rule count",
         [](SmallGame& g) { g.enemy[1] = int32_t(g.when.size()); }, NoRule, -1,
         "entry 1, " + std::to_string(SmallGame().when.size()) + ", is no rule's number"},
        {"a negative list entry", [](SmallGame& g) { g.enemy[1] = -1; }, NoRule, -1,
         "entry 1, -1, is no rule's number"},
        {"a rule listed twice in one list", [](SmallGame& g) { g.enemy.push_back(10); },
         ListedTwice, 10,
         "rule 10, in the list of template \"Enemy\" of scene \"Level\": listed "
         "twice in this list"},
        {"a sprite index out of range",
         [](SmallGame& g) { g.levelTemplate("Enemy").sprite = IMAGE_COUNT; }, SpriteOutOfRange, -1,
         "template \"Enemy\" of scene \"Level\": sprite " + std::to_string(IMAGE_COUNT) +
             " is no image (0 to " + std::to_string(IMAGE_COUNT - 1)},
        {"two templates of one name",
         [](SmallGame& g) { std::strcpy(g.levelTemplate("Gun").name, "Bullet"); }, SameName, -1,
         "two templates of scene \"Level\" are named \"Bullet\""},
        {"two scenes of one name", [](SmallGame& g) { g.scenes[2].name = "Level"; }, SameName, -1,
         "two scenes are named \"Level\""},
        {"a deliberate entry that excuses nothing",
         [](SmallGame& g) {
             // The fields are the problem, the rule, the word and the reason. A one-byte key gives
             // no KeyFirstByteOnly finding, so the entry matches nothing and is reported itself,
             // under the rule it names.
             g.deliberate.push_back({KeyFirstByteOnly, 4, "w", "?"});
         },
         NotFound, 4, "excuses nothing"},
    };
}

std::vector<Slip> roomSlips() {
    // Texts, variables, timers and actors go one past the limits that the last edits below fill
    // exactly. Texts and timers are given the limit itself, since the menu's own Hint and tip add
    // one; variables and actors are given the limit plus one.
    return {
        {"a scene of one text more than the engine keeps",
         [](SmallGame& g) { showTexts(g, MAX_TEXTS); }, TooMany, -1,
         "scene \"Menu\" uses " + std::to_string(MAX_TEXTS + 1) + " texts, more than the " +
             std::to_string(MAX_TEXTS)},
        {"one variable more than the engine keeps",
         [](SmallGame& g) { setVariables(g, MAX_VARS + 1); }, TooMany, -1,
         "the rules set " + std::to_string(MAX_VARS + 1) + " variables, more than the " +
             std::to_string(MAX_VARS)},
        {"a scene of one timer more than the engine keeps",
         [](SmallGame& g) { startTimers(g, MAX_TIMERS); }, TooMany, -1,
         "scene \"Menu\" uses " + std::to_string(MAX_TIMERS + 1) + " timers"},
        {"a scene of one initial actor more than the engine keeps",
         [](SmallGame& g) { addActors(g, MAX_ACTORS + 1); }, TooMany, -1,
         "scene \"Crowd\" uses " + std::to_string(MAX_ACTORS + 1) + " initial actors"},
        {"one scene more than the engine keeps",
         [](SmallGame& g) {
             // Running up to and including MAX_SCENES leaves 17 scenes, however many the small
             // game has to begin with. The number in each name keeps the names distinct, so no
             // SameName finding joins in.
             for (int32_t i = int32_t(g.scenes.size()); i <= MAX_SCENES; i++)
                 g.addScene(g.keep("Extra" + std::to_string(i)));
         },
         TooMany, -1, "scenes, more than the " + std::to_string(MAX_SCENES)},
    };
}

// Passes when one finding matches in problem, rule, opening and text together. Other findings may
// stand beside it, as one slip can upset more than one thing, but they too must open with a letter
// and keep clear of the absent text.
void expectNamed(const Slip& slip) {
    SCOPED_TRACE(slip.name);
    // New for each slip, so that no slip sees the edit of the one before.
    SmallGame game;
    slip.make(game);
    std::vector<ContentFinding> findings = checkContent(game.tables());
    bool named = false;
    for (const ContentFinding& f : findings) {
        // A report opens with its rule, else with what it is about.
        std::string opening = slip.rule >= 0 ? "rule " + std::to_string(slip.rule) : "";
        // An empty message gives its closing NUL here and fails. The cast keeps bytes above 127
        // from reaching isalpha as negative values.
        EXPECT_TRUE(std::isalpha(uint8_t(f.message[0]))) << f.message;
        // Asked of all findings, not just the one that matches, so a wrong value in a second
        // report is caught too. The guard is needed because an empty string is found in any
        // message.
        if (!slip.absent.empty()) {
            EXPECT_EQ(f.message.find(slip.absent), std::string::npos) << f.message;
        }
        // rfind from position 0 tests the beginning alone, and an empty opening matches there.
        // "rule 1" also begins a message about rule 10, which the comparison of f.rule keeps
        // apart.
        named = named || (f.problem == slip.problem && f.rule == slip.rule &&
                          f.message.rfind(opening, 0) == 0 &&
                          f.message.find(slip.mentions) != std::string::npos);
    }
    // The wanted text stands beside all that was found, which tells a changed wording from a
    // finding that did not come.
    EXPECT_TRUE(named) << "expected: " << slip.mentions << "\nfound:\n" << allMessages(findings);
}

// expectNamed uses EXPECT and not ASSERT, so the loop goes on after a failure and one run shows
// all the slips that fail.
TEST(ContentCheck, NamesEachSlipOfAPhrase) {
    for (const Slip& slip : phraseSlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesEachSlipOfAnExpression) {
    for (const Slip& slip : expressionSlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesKeysThatNeverHold) {
    for (const Slip& slip : keySlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesEachNameThatIsNotThere) {
    for (const Slip& slip : nameSlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesVariablesAndTimersThatDoNotMeet) {
    for (const Slip& slip : variableAndTimerSlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesTextsAsTheyAreDrawn) {
    for (const Slip& slip : textSlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesSlipsOfTheTables) {
    for (const Slip& slip : tableSlips()) expectNamed(slip);
}

TEST(ContentCheck, NamesMoreThanTheEngineKeeps) {
    for (const Slip& slip : roomSlips()) expectNamed(slip);
}

// ---- Each wrong phrase once ---------------------------------------------------------

TEST(ContentCheck, ReportsBothWrongPhrasesOfARule) {
    // A bad condition must not end the check of its rule: an author who mended it would otherwise
    // meet the bad action only on the next run.
    SmallGame game;
    game.when[4] = "key dwn w";
    game.then[4] = "mvoe actor self by 0 -4";
    std::vector<ContentFinding> findings = checkContent(game.tables());
    EXPECT_EQ(findingsOf(findings, 4), 2u) << allMessages(findings);
}

TEST(ContentCheck, ReportsARuleInTwoListsOnce) {
    SmallGame game;
    game.then[11] = "step actor self 1,5";
    // A second list now holds rule 11. Reporting a phrase once per list that holds its rule would
    // give the same finding twice.
    game.gun.push_back(11);
    std::vector<ContentFinding> findings = checkContent(game.tables());
    EXPECT_EQ(findingsOf(findings, 11), 1u) << allMessages(findings);
}

TEST(ContentCheck, NamesARuleInsertedInTheMiddleInOneLine) {
    SmallGame game;
    const int32_t k = 8;
    // The lists hold rule numbers and are left as they were, so from 8 on a number now means the
    // row before the one it meant: what was rule 8 has become rule 9.
    game.when.insert(game.when.begin() + k, "key down x");
    game.then.insert(game.then.begin() + k, "move actor self by 8 0");
    // Keeps enabled as long as when and then. Its place does not matter, because the small game's
    // flags are 1 throughout.
    game.enabled.push_back(1);
    std::vector<ContentFinding> findings = checkContent(game.tables());
    // One finding has to stand for all the rules that no longer suit their lists; a report for
    // each would hide the single cause.
    ASSERT_EQ(findings.size(), 1u) << allMessages(findings);
    EXPECT_EQ(findings[0].problem, RuleMoved);
    // Rules that read well in each other's place leave a range to name,
    // from its first rule on.
    EXPECT_LE(findings[0].rule, k);
    EXPECT_NE(findings[0].message.find("put the new rule at the end"), std::string::npos)
        << findings[0].message;

    // Where the source numbers its rows, the row whose number is not its
    // place is the one put in.
    std::string path = temporaryPattern("rule-rows");
    // mkstemp writes the real name over the pattern, so it needs the string's own buffer, and path
    // holds the file's name from here on.
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    std::string rows;
    // The inserted row carries the highest number, the rows before it their place and the rows
    // after it their place less one. With n rows the numbers run 0 to 7, n - 1, then 8 to n - 2,
    // so the count breaks off at row 8.
    for (size_t r = 0; r < game.when.size(); r++)
        rows += "    /* " +
                std::to_string(r == size_t(k) ? game.when.size() - 1 : r - (r > size_t(k))) +
                " */ RULE(...)\n";
    ASSERT_EQ(write(fd, rows.data(), rows.size()), ssize_t(rows.size()));
    close(fd);
    ContentTables content = game.tables();
    content.source = {path.c_str(), 1, 0, {}, nullptr, 0};
    // The file has to exist during the check, and it is removed before the assertions because a
    // failing ASSERT would return and leave it behind.
    findings = checkContent(content);
    unlink(path.c_str());
    ASSERT_EQ(findings.size(), 1u) << allMessages(findings);
    // Without numbered rows a rule up to k was good enough; now it has to be k itself.
    EXPECT_EQ(findings[0].rule, k) << findings[0].message;
    // For k = 8 the line must begin with the path, then ":9: rule 8: ". Searching from position 0
    // alone makes this a test of the beginning, so the rest of the wording is free.
    EXPECT_EQ(
        compilerLine(findings[0])
            .rfind(path + ":" + std::to_string(1 + k) + ": rule " + std::to_string(k) + ": ", 0),
        0u)
        << compilerLine(findings[0]);
}

// What a deliberate entry excuses passes; the same word in another rule does not.
TEST(ContentCheck, LetsTheDeliberateListExcuseOnlyWhatItNames) {
    SmallGame game;
    // Only the W of Wide counts as the key, which would be a KeyFirstByteOnly finding but for the
    // entry that names this rule and this word.
    game.when[4] = "key down Wide";
    game.deliberate.push_back({KeyFirstByteOnly, 4, "Wide", "tests W on purpose"});
    EXPECT_TRUE(checkContent(game.tables()).empty()) << allMessages(checkContent(game.tables()));
    // Rule 16 has no entry, so its finding stays. That it is the only one also shows that the
    // entry for rule 4 still excuses its own rule and is not reported as unused.
    game.when[16] = "key down Wide";
    std::vector<ContentFinding> findings = checkContent(game.tables());
    ASSERT_EQ(findings.size(), 1u) << allMessages(findings);
    EXPECT_EQ(findings[0].rule, 16);
    EXPECT_EQ(findings[0].problem, KeyFirstByteOnly);
}

// ---- Where a report stands -------------------------------------------------------

TEST(ContentCheck, NamesTheFileAndLineOfTheRow) {
    SmallGame game;
    game.when[4] = "key dwn w";
    game.levelTemplate("Enemy").sprite = IMAGE_COUNT;
    ContentTables content = game.tables();
    const int32_t templateLines[] = {50, 60, 0};
    content.source = {"pack.cpp", 10, 40, templateLines, "deliberate.cpp", 5};
    std::vector<ContentFinding> findings = checkContent(content);
    // The indices below rely on the order of the findings: the rule's comes before the template's.
    ASSERT_EQ(findings.size(), 2u) << allMessages(findings);
    EXPECT_EQ(compilerLine(findings[0]), "pack.cpp:14: " + findings[0].message);
    EXPECT_EQ(compilerLine(findings[1]), "pack.cpp:63: " + findings[1].message);
}

// ---- Correct, unusual edits ---------------------------------------------------------

struct Edit {
    const char* name;
    // No expectation goes with an edit, since any finding at all is a failure.
    std::function<void(SmallGame&)> make;
};

// Every glyph of the font, in lines that fit the picture.
void showEveryGlyph(SmallGame& g) {
    // With an advance of 6 this is 320 / 6 = 53 glyphs, 318 pixels. The 95 bytes from 32 to 126
    // then make two lines, of 53 and 42 glyphs, at y 0 and 8.
    const int32_t perLine = SCREEN_WIDTH / GLYPH_ADVANCE;
    std::string line;
    int32_t row = 0;
    // In this order "$" is followed by "%", which is no name byte, so substText copies it as it is
    // and does not take it for the start of a variable.
    for (int32_t byte = 32; byte <= 126; byte++) {
        line.push_back(char(byte));
        // The last byte closes the line that is still open; without that test the glyphs after the
        // first full line would never be shown.
        if (int32_t(line.size()) == perLine || byte == 126) {
            g.addRule(g.menu, "scene started",
                      "show text G" + std::to_string(row) + " at 0 " + std::to_string(row * 8) +
                          " 1 " + line);
            line.clear();
            row++;
        }
    }
}

// Every form of both tables, each where it reads, in a scene of its own.
void useEveryForm(SmallGame& g) {
    std::vector<Template> templates = {makeTemplate("Hero", 1, 10, 10, SPRITE_PLAYER, 1),
                                       makeTemplate("Rock", 1, 50, 50, SPRITE_ENEMY, 1)};
    // This reference is still used after addTemplateList and many calls of addRule, so none of
    // them may move the scene's list.
    std::vector<int32_t>& scene = g.addScene("Every", templates);
    // List 0 belongs to the first template, Hero, which is what self means in the rules put into
    // it.
    std::vector<int32_t>& hero = g.addTemplateList(0);
    g.addRule(hero, "actor created", "rotate actor self to mouse");
    g.addRule(hero, "actor removed", "create actor Hero 10 10");
    g.addRule(hero, "collision with Rock", "remove self");
    g.addRule(hero, "key down d", "move actor self by 1 0");
    g.addRule(hero, "every frame", "remove actor Rock");
    // The rules of this scene need each other: n and m are set and read, text N is shown as well
    // as set and hidden, and blink is started and tested. Taking one away can turn another into a
    // finding.
    g.addRule(scene, "scene started", "set variable n to random 1 6");
    // A roll of 4 gives 4 * (2 + 4) / 3 = 8, worked from left to right once the group is read, and
    // that also meets m >= 4. The divisor must not be a written 0, which is reported.
    g.addRule(scene, "scene update", "set variable m to n * (2 + n) / 3");
    g.addRule(scene, "every frame", "show text N at 0 0 1 N $n M $m");
    g.addRule(scene, "variable m >= 4", "set text N to BIG $m");
    g.addRule(scene, "key down x", "start timer blink 250");
    g.addRule(scene, "timer blink fires", "hide text N");
    g.addRule(scene, "mouse clicked on Rock", "set camera position 0 0");
    g.addRule(scene, "mouse clicked", "clear texts");
    g.addRule(scene, "scene started", "create actor Rock 20 30");
    g.addRule(scene, "scene started", "create actor Rock");
    g.addRule(scene, "scene started", "create actor Rock at Hero");
    g.addRule(scene, "scene started", "set actor visible Rock");
    g.addRule(scene, "scene started", "set actor hidden Rock");
    // Taken from the image table, so that renaming the image does not turn this rule into a
    // NoImage finding.
    g.addRule(scene, "scene started",
              std::string("set actor sprite Rock ") + IMAGES[SPRITE_ENEMY].name);
    g.addRule(scene, "scene started", "follow actor Hero");
    g.addRule(scene, "scene started", "move actor Hero by 1 1");
    g.addRule(scene, "scene started", "move actor Hero to 1 1");
    g.addRule(scene, "scene started", "move actor Hero to actor Rock");
    g.addRule(scene, "scene started", "rotate actor Hero to mouse");
    g.addRule(scene, "scene started", "rotate actor Hero to 90");
    g.addRule(scene, "scene started", "rotate actor Hero to actor Rock");
    g.addRule(scene, "scene started", "rotate actor Hero by 15");
    g.addRule(scene, "scene started", "step actor Hero 2");
    // The scene named must exist in all three of these forms: Menu and Win come with the small
    // game, and Every is the scene being built.
    g.addRule(scene, "scene started", "change scene Menu");
    g.addRule(scene, "scene started", "reset scene Every");
    g.addRule(scene, "scene started", "go to scene Win");
}

TEST(ContentCheck, PassesCorrectUnusualEdits) {
    // Many of these are the nearest correct neighbours of the slips above, one byte, column or row
    // inside a limit, so a check that is too strict by one fails here.
    const Edit EDITS[] = {
        {"another enemy speed", [](SmallGame& g) { g.then[11] = "step actor self 1.5"; }},
        {"a hint's new wording",
         [](SmallGame& g) { g.then[1] = "show text Hint at 90 110 1 PRESS ENTER TO PLAY"; }},
        {"a new rule in its list",
         [](SmallGame& g) { g.addRule(g.player, "key down a", "move actor self by -4 0"); }},
        {"a timer under a new name in both places",
         [](SmallGame& g) {
             // Both halves take the new name; changing one alone would leave a timer never tested
             // and another never started.
             g.then[2] = "start timer hint 500";
             g.when[3] = "timer hint fires";
         }},
        {"a text ending on the picture's last column",
         [](SmallGame& g) { g.then[1] = g.keep(hintEndingAt(SCREEN_WIDTH - 1)); }},
        {"a text on the picture's last row",
         [](SmallGame& g) {
             // Y 233 for 7 rows on a picture of 240, so the lowest row drawn is 239.
             g.then[1] = g.keep("show text Hint at 90 " +
                                std::to_string(SCREEN_HEIGHT - GLYPH_ROWS) + " 1 CLICK TO PLAY");
         }},
        {"a text at the picture's top left",
         [](SmallGame& g) { g.then[1] = "show text Hint at 0 0 1 CLICK TO PLAY"; }},
        {"a text whose first glyph lights no first column",
         [](SmallGame& g) { g.then[1] = "show text Hint at -1 110 1 ICK"; }},
        {"a text of the whole field",
         [](SmallGame& g) {
             // X and 126 blanks fill the 127 bytes, and the trailing blanks do not count as drawn
             // past the edge.
             g.then[1] = g.keep("show text Hint at 0 110 1 X" + bytes(TEXT_ROOM - 1, ' '));
         }},
        {"a text name of the whole field",
         [](SmallGame& g) {
             // The rule that hides the text takes the new name as well, or it would hide a text
             // that no rule shows.
             std::string name = bytes(TEXT_NAME_ROOM);
             g.then[1] = g.keep("show text " + name + " at 90 110 1 CLICK");
             g.then[3] = g.keep("hide text " + name);
         }},
        {"a variable name of the whole field",
         [](SmallGame& g) {
             // 63 bytes and the NUL fill the field. The second rule reads the variable, without
             // which it would be set and never read.
             std::string name = bytes(NAME_ROOM);
             g.addRule(g.level, "scene started", "set variable " + name + " to 1");
             g.addRule(g.level, "variable " + name + " == 1", "go to scene Win");
         }},
        {"a template name of the whole field",
         [](SmallGame& g) {
             // The template comes first, so that the name in rule 5 has something to find.
             std::string name = bytes(NAME_ROOM);
             g.levelTemplates.push_back(makeTemplate(name, 1, 0, 0, SPRITE_ENEMY, 0));
             g.then[5] = g.keep("create actor " + name + " at Gun");
         }},
        {"every glyph of the font", showEveryGlyph},
        {"every form in one scene", useEveryForm},
        {"a fifth scene",
         [](SmallGame& g) {
             // Rule 13 goes to the second of the two, so the lookup must reach the last scene
             // added. No rule leads to Pause, and that is no finding.
             g.addScene("Pause");
             g.addScene("Credits");
             g.then[13] = "go to scene Credits";
         }},
        {"an empty rule list: a final screen with no way out",
         [](SmallGame& g) {
             // Clearing the list leaves rule 14 without one, so it moves to Bullet's list. There
             // it needs a condition that reaches a template, and may use self.
             g.win.clear();
             g.then[14] = "remove self";
             g.bullet.push_back(14);
             g.when[14] = "actor removed";
         }},
        {"an actor far off the picture", [](SmallGame& g) { g.levelTemplate("Enemy").x = 100000; }},
        {"a variable read only in an expression",
         [](SmallGame& g) {
             // The level sets hits and no condition asks for it: its use as an operand in rule 10
             // has to count as reading it.
             g.addRule(g.level, "scene started", "set variable hits to 0");
             g.then[10] = "set variable enemiesLeft to enemiesLeft - 1 - hits";
         }},
        {"a variable read only as $name",
         [](SmallGame& g) {
             // Here the "$hits" inside a text is what reads the variable, as substText puts its
             // value there.
             g.addRule(g.level, "scene started", "set variable hits to 0");
             g.then[15] = "set text Left to LEFT: $enemiesLeft $hits";
         }},
        {"as many texts, variables, timers and actors as the engine keeps",
         [](SmallGame& g) {
             // Hint and tip take up one text and one timer, hence the limits less one. The 32
             // variables fill the global table, and the 256 actors fill a scene of their own.
             showTexts(g, MAX_TEXTS - 1);
             setVariables(g, MAX_VARS);
             startTimers(g, MAX_TIMERS - 1);
             addActors(g, MAX_ACTORS);
         }},
        {"a key that sets a flag, in capitals", [](SmallGame& g) { g.when[4] = "key down W"; }},
    };
    for (const Edit& edit : EDITS) {
        // Names the edit in a failure, and the new game below keeps the edits from adding up.
        SCOPED_TRACE(edit.name);
        SmallGame game;
        edit.make(game);
        std::vector<ContentFinding> findings = checkContent(game.tables());
        EXPECT_TRUE(findings.empty()) << allMessages(findings);
    }
}

} // namespace
