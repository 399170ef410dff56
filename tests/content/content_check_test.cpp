// The content check: the shipped game passes it, and each slip an author is
// likely to make, made in a small game of its own, is named by it.
#include "content_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string allMessages(const std::vector<ContentFinding>& findings) {
    std::string all;
    for (const ContentFinding& f : findings) all += f.message + "\n";
    return all;
}

TEST(ContentCheck, FindsNothingInTheShippedGame) {
    std::vector<ContentFinding> findings = checkContent(shippedContent());
    EXPECT_TRUE(findings.empty()) << allMessages(findings);
}

// ---- A small game to make slips in -------------------------------------------
// A menu whose hint hides when a timer runs out, a level with a player, a gun,
// bullets and an enemy, and a win scene.

// Rule 17 is in no list and left out of the tables until a case adds it.
constexpr int32_t RULES = 18;

struct SmallGame {
    std::array<const char*, RULES> when = {
        /*  0 */ "mouse clicked on Start",
        /*  1 */ "scene started",
        /*  2 */ "scene started",
        /*  3 */ "timer tip fires",
        /*  4 */ "key down w",
        /*  5 */ "mouse clicked",
        /*  6 */ "every frame",
        /*  7 */ "actor created",
        /*  8 */ "every frame",
        /*  9 */ "collision with Enemy",
        /* 10 */ "collision with Bullet",
        /* 11 */ "every frame",
        /* 12 */ "scene started",
        /* 13 */ "variable enemiesLeft == 0",
        /* 14 */ "mouse clicked",
        /* 15 */ "scene update",
        /* 16 */ "key down s",
        /* 17 */ "key down a",
    };
    std::array<const char*, RULES> then = {
        /*  0 */ "go to scene Level",
        /*  1 */ "show text Hint at 90 110 1 CLICK TO PLAY",
        /*  2 */ "start timer tip 3000",
        /*  3 */ "hide text Hint",
        /*  4 */ "move actor self by 0 -4",
        /*  5 */ "create actor Bullet at Gun",
        /*  6 */ "move actor self to actor Player",
        /*  7 */ "rotate actor self to mouse",
        /*  8 */ "step actor self 6",
        /*  9 */ "remove self",
        /* 10 */ "set variable enemiesLeft to enemiesLeft - 1",
        /* 11 */ "step actor self 1",
        /* 12 */ "show text Left at 8 4 1 LEFT: $enemiesLeft",
        /* 13 */ "go to scene Win",
        /* 14 */ "reset scene Level",
        /* 15 */ "set text Left to LEFT: $enemiesLeft",
        /* 16 */ "move actor self by 0 4",
        /* 17 */ "move actor self by -4 0",
    };
    std::array<uint8_t, RULES> enabled;
    size_t ruleCount = RULES - 1;

    int32_t start[1] = {0};
    int32_t menu[3] = {1, 2, 3};
    int32_t player[4] = {4, 5, 16, 17};
    int32_t gun[1] = {6};
    int32_t bullet[3] = {7, 8, 9};
    int32_t enemy[2] = {10, 11};
    int32_t level[3] = {12, 13, 15};
    int32_t win[1] = {14};

    Template menuTemplates[1] = {{"Start", 1, 120, 150, SPRITE_BUTTON, 1, {start, 1}}};
    Template levelTemplates[4] = {
        {"Player", 1, 160, 120, SPRITE_PLAYER, 1, {player, 3}},
        {"Gun", 0, 160, 120, SPRITE_GUN, 1, {gun, 1}},
        {"Bullet", 1, 160, 120, SPRITE_BULLET, 0, {bullet, 3}},
        {"Enemy", 1, 160, 24, SPRITE_ENEMY, 1, {enemy, 2}},
    };
    SceneContent scenes[3] = {
        {"Menu", menuTemplates, 1, nullptr, 0, {menu, 3}},
        {"Level", levelTemplates, 4, "enemiesLeft", 1, {level, 3}},
        {"Win", nullptr, 0, nullptr, 0, {win, 1}},
    };
    std::vector<Deliberate> deliberate;

    SmallGame() { enabled.fill(1); }
    SmallGame(const SmallGame&) = delete;

    Template& levelTemplate(const char* name) {
        for (Template& t : levelTemplates)
            if (std::string(t.name) == name) return t;
        throw std::runtime_error(name);
    }

    ContentTables tables() const {
        return {scenes,
                std::span(when).first(ruleCount),
                std::span(then).first(ruleCount),
                std::span(enabled).first(ruleCount),
                IMAGES,
                deliberate};
    }
};

TEST(ContentCheck, FindsNothingInTheSmallGame) {
    SmallGame game;
    std::vector<ContentFinding> findings = checkContent(game.tables());
    EXPECT_TRUE(findings.empty()) << allMessages(findings);
}

// ---- The slips ------------------------------------------------------------------

struct Slip {
    const char* name;
    void (*make)(SmallGame& game);
    ContentProblem problem;
    int32_t rule;         // the rule the report names, -1 for none
    const char* mentions; // text the report holds
};

const Slip SLIPS[] = {
    {"a misspelt condition keyword", [](SmallGame& g) { g.when[4] = "key dwn w"; },
     ContentProblem::NoForm, 4,
     "rule 4, in the list of template \"Player\" of scene \"Level\": \"key dwn w\": matches no "
     "condition form"},
    {"a misspelt action verb", [](SmallGame& g) { g.then[8] = "setp actor self 6"; },
     ContentProblem::NoForm, 8, "\"setp actor self 6\": matches no action form"},
    {"a wrong actor name", [](SmallGame& g) { g.then[6] = "move actor self to actor player"; },
     ContentProblem::NoTemplate, 6, "scene \"Level\" has no template \"player\""},
    {"a missing number", [](SmallGame& g) { g.then[4] = "move actor self by 4"; },
     ContentProblem::Missing, 4, "a field is missing: number"},
    {"a variable misspelt in one place",
     [](SmallGame& g) { g.then[10] = "set variable enemiesleft to enemiesLeft - 1"; },
     ContentProblem::VariableNeverRead, 10,
     "variable \"enemiesleft\" is set and never read in scene \"Level\""},
    {"a timer started under one name and tested under another",
     [](SmallGame& g) { g.when[3] = "timer tips fires"; }, ContentProblem::TimerNeverStarted, 3,
     "timer \"tips\" is tested and never started in scene \"Menu\""},
    {"a scene that does not exist", [](SmallGame& g) { g.then[13] = "go to scene win"; },
     ContentProblem::NoScene, 13, "there is no scene \"win\""},
    {"a template that does not exist",
     [](SmallGame& g) { g.then[5] = "create actor bullet at Gun"; }, ContentProblem::NoTemplate, 5,
     "scene \"Level\" has no template \"bullet\""},
    {"a sprite index out of range",
     [](SmallGame& g) { g.levelTemplate("Enemy").sprite = IMAGE_COUNT; },
     ContentProblem::SpriteOutOfRange, -1,
     "template \"Enemy\" of scene \"Level\": sprite 6 is no image"},
    {"a trailing blank", [](SmallGame& g) { g.then[0] = "go to scene Level "; },
     ContentProblem::NoScene, 0, "there is no scene \"Level \" (the name has a blank at an end)"},
    {"a wrong event name", [](SmallGame& g) { g.when[7] = "actor spawned"; },
     ContentProblem::NoForm, 7, "\"actor spawned\": matches no condition form"},
    {"a new rule put in no list", [](SmallGame& g) { g.levelTemplate("Player").actions.count = 2; },
     ContentProblem::InNoList, 16,
     "rule 16: \"key down s\" / \"move actor self by 0 4\": in no list"},
    {"a number written 1,5", [](SmallGame& g) { g.then[11] = "step actor self 1,5"; },
     ContentProblem::NotWhole, 11, "\"1,5\" does not read whole as a number"},
    {"a hint longer than its field",
     [](SmallGame& g) {
         g.then[1] =
             "show text Hint at 0 110 1 CLICK THE BUTTON TO PLAY, OR PRESS ENTER OR SPACE "
             "OR E, WHICHEVER IS NEARER TO HAND; Q OR ESCAPE ENDS THE GAME AT ANY TIME YOU LIKE";
     },
     ContentProblem::TextTooLong, 1, "the text has 131 bytes, more than a text's 127"},
    {"two templates of one name",
     [](SmallGame& g) { std::strcpy(g.levelTemplate("Gun").name, "Bullet"); },
     ContentProblem::SameName, -1, "two templates of scene \"Level\" are named \"Bullet\""},

    // More that the check names.
    {"words left over", [](SmallGame& g) { g.when[13] = "variable enemiesLeft == 0 now"; },
     ContentProblem::LeftOver, 13, "words left over after the last field: \" now\""},
    {"an unknown comparison", [](SmallGame& g) { g.when[13] = "variable enemiesLeft => 0"; },
     ContentProblem::BadOperator, 13, "\"=>\" is none of"},
    {"self in a scene's own rules", [](SmallGame& g) { g.then[12] = "move actor self by 1 0"; },
     ContentProblem::NoSelf, 12, "in the rules of scene \"Level\""},
    {"remove self in a scene's own rules", [](SmallGame& g) { g.then[14] = "remove self"; },
     ContentProblem::NoSelf, 14, "holds or acts only in a template's rules"},
    {"an event that never reaches the list", [](SmallGame& g) { g.when[6] = "scene started"; },
     ContentProblem::NotReached, 6, "\"scene started\" reaches only a scene's own rules"},
    {"a collision in a scene's own rules",
     [](SmallGame& g) { g.when[15] = "collision with Enemy"; }, ContentProblem::NotReached, 15,
     "in the rules of scene \"Level\""},
    {"a text wider than the picture",
     [](SmallGame& g) { g.then[1] = "show text Hint at 200 110 2 CLICK TO PLAY"; },
     ContentProblem::TextOutside, 1,
     "is drawn from x 200 to 353, y 110 to 123: past its right edge"},
    {"a text that is never shown", [](SmallGame& g) { g.then[3] = "hide text Tip"; },
     ContentProblem::NoText, 3, "no rule of scene \"Menu\" shows a text \"Tip\""},
    {"a rule not enabled", [](SmallGame& g) { g.enabled[9] = 0; }, ContentProblem::NotEnabled, 9,
     "not enabled"},
    {"a list entry that is no rule", [](SmallGame& g) { g.enemy[1] = 40; }, ContentProblem::NoRule,
     -1, "entry 1, 40, is no rule's number"},
    {"an image that does not exist",
     [](SmallGame& g) { g.then[7] = "set actor sprite Bullet Enemy"; }, ContentProblem::NoImage, 7,
     "there is no image \"Enemy\""},
    {"a variable read and never set", [](SmallGame& g) { g.when[13] = "variable enemysLeft == 0"; },
     ContentProblem::VariableNeverSet, 13, "variable \"enemysLeft\" is read and never set"},
    {"a deliberate entry that excuses nothing",
     [](SmallGame& g) {
         g.deliberate.push_back({ContentProblem::KeyFirstByteOnly, 4, "w", "?"});
     },
     ContentProblem::NotFound, 4, "excuses nothing"},
};

TEST(ContentCheck, NamesEachSlipByItsRulePlaceAndProblem) {
    for (const Slip& slip : SLIPS) {
        SCOPED_TRACE(slip.name);
        SmallGame game;
        slip.make(game);
        std::vector<ContentFinding> findings = checkContent(game.tables());
        bool named = false;
        for (const ContentFinding& f : findings) {
            // A report opens with its rule, else with what it is about.
            std::string opening = slip.rule >= 0 ? "rule " + std::to_string(slip.rule) : "";
            EXPECT_TRUE(std::isalpha(uint8_t(f.message[0]))) << f.message;
            named = named || (f.problem == slip.problem && f.rule == slip.rule &&
                              f.message.rfind(opening, 0) == 0 &&
                              f.message.find(slip.mentions) != std::string::npos);
        }
        EXPECT_TRUE(named) << "expected: " << slip.mentions << "\nfound:\n"
                           << allMessages(findings);
    }
}

// What a deliberate entry excuses passes; the same slip elsewhere does not.
TEST(ContentCheck, LetsTheDeliberateListExcuseWhatItNames) {
    SmallGame game;
    game.when[4] = "key down Wide";
    game.deliberate.push_back({ContentProblem::KeyFirstByteOnly, 4, "Wide", "tests W on purpose"});
    EXPECT_TRUE(checkContent(game.tables()).empty()) << allMessages(checkContent(game.tables()));
    game.when[16] = "key down Side";
    std::vector<ContentFinding> findings = checkContent(game.tables());
    ASSERT_EQ(findings.size(), 1u) << allMessages(findings);
    EXPECT_EQ(findings[0].rule, 16);
    EXPECT_EQ(findings[0].problem, ContentProblem::KeyFirstByteOnly);
}

// Changes an author means pass: another speed, a hint's new wording, a new
// rule in its list.
TEST(ContentCheck, PassesCorrectChanges) {
    struct Change {
        const char* name;
        void (*make)(SmallGame& game);
    };
    const Change CHANGES[] = {
        {"another enemy speed", [](SmallGame& g) { g.then[11] = "step actor self 1.5"; }},
        {"a hint's new wording",
         [](SmallGame& g) { g.then[1] = "show text Hint at 90 110 1 PRESS ENTER TO PLAY"; }},
        {"a new rule in its list",
         [](SmallGame& g) {
             g.ruleCount = RULES;
             g.levelTemplate("Player").actions.count = 4;
         }},
        {"a timer under a new name in both places",
         [](SmallGame& g) {
             g.then[2] = "start timer hint 500";
             g.when[3] = "timer hint fires";
         }},
    };
    for (const Change& change : CHANGES) {
        SCOPED_TRACE(change.name);
        SmallGame game;
        change.make(game);
        std::vector<ContentFinding> findings = checkContent(game.tables());
        EXPECT_TRUE(findings.empty()) << allMessages(findings);
    }
}

} // namespace
