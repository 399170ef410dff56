/*
 * Holds the game's content tables against a second copy written out by hand: the phrases of each
 * rule, the fields of each template and scene, and the rule numbers they list. Those numbers are
 * indices into RULES, so 22 means the same phrase in the template rows, the scene rows and the
 * counting test. A rule list is reached through its named constant and through its owner, for
 * templates also through templateActions, and each way must give the same numbers in the same
 * order. The last test walks from scenes to templates to rules and counts how often each rule is
 * reached.
 */
#include "content/zephyr_outpost_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Rules = std::vector<int32_t>;

// Copied into a vector so that EXPECT_EQ compares length, order and values and prints both lists
// when they differ. A count of 0 gives an empty vector.
Rules rulesOf(const RuleList& list) {
    return Rules(list.rules, list.rules + list.count);
}

// ---- the rule table --------------------------------------------------------

struct RuleRow {
    const char* when;
    const char* then;
};

// The row numbers are the indices used by the tables below, so a rule put in the middle shifts
// every later number there. A missing row would leave null phrases at the end, which EXPECT_STREQ
// reports as a difference from a real phrase.
const RuleRow RULES[RULE_COUNT] = {
    /*  0 */ {"mouse clicked on Start", "go to scene Level"},
    /*  1 */ {"scene started", "show text Title at 100 50 2 Zephyr Outpost"},
    /*  2 */ {"scene started", "show text Hint at 90 110 1 CLICK THE BUTTON TO PLAY"},
    /*  3 */ {"key down w", "move actor self by 0 -4"},
    /*  4 */ {"key down s", "move actor self by 0 4"},
    /*  5 */ {"key down a", "move actor self by -4 0"},
    /*  6 */ {"key down d", "move actor self by 4 0"},
    /*  7 */ {"key down ArrowUp", "move actor self by 0 -4"},
    /*  8 */ {"key down ArrowDown", "move actor self by 0 4"},
    /*  9 */ {"key down ArrowLeft", "move actor self by -4 0"},
    /* 10 */ {"key down ArrowRight", "move actor self by 4 0"},
    /* 11 */ {"mouse clicked", "create actor Bullet at Gun"},
    /* 12 */ {"every frame", "follow actor self"},
    /* 13 */ {"every frame", "rotate actor self to mouse"},
    /* 14 */ {"every frame", "move actor self to actor Player"},
    /* 15 */ {"actor created", "rotate actor self to mouse"},
    /* 16 */ {"every frame", "step actor self 6"},
    /* 17 */ {"collision with Enemy1", "remove self"},
    /* 18 */ {"collision with Enemy2", "remove self"},
    /* 19 */ {"collision with Enemy3", "remove self"},
    /* 20 */ {"collision with Enemy4", "remove self"},
    /* 21 */ {"collision with Enemy5", "remove self"},
    /* 22 */ {"every frame", "rotate actor self to actor Player"},
    /* 23 */ {"every frame", "step actor self 1"},
    /* 24 */ {"collision with Bullet", "remove self"},
    /* 25 */ {"collision with Bullet", "set variable enemiesLeft to enemiesLeft - 1"},
    /* 26 */ {"collision with Player", "reset scene Level"},
    /* 27 */ {"collision with Player", "go to scene Win"},
    /* 28 */ {"scene started", "set variable enemiesLeft to 5"},
    /* 29 */ {"scene started", "show text ECount at 8 4 1 ENEMIES LEFT: $enemiesLeft"},
    /* 30 */ {"scene update", "set text ECount to ENEMIES LEFT: $enemiesLeft"},
    /* 31 */ {"variable enemiesLeft == 0", "go to scene Win"},
    /* 32 */ {"scene started", "clear texts"},
    /* 33 */ {"scene started", "show text WinTitle at 110 60 2 YOU WIN!"},
    /* 34 */ {"scene started", "show text RestartHint at 80 120 1 CLICK TO PLAY AGAIN"},
    /* 35 */ {"mouse clicked", "reset scene Level"},
};

// The phrases are C strings, so EXPECT_STREQ compares their text where EXPECT_EQ would compare
// addresses.
TEST(RuleTable, HoldsEveryPhraseByteForByte) {
    for (int32_t i = 0; i < RULE_COUNT; i++) {
        SCOPED_TRACE(testing::Message() << "rule " << i);
        EXPECT_STREQ(ACTION_WHEN[i], RULES[i].when);
        EXPECT_STREQ(ACTION_THEN[i], RULES[i].then);
        EXPECT_EQ(ACTION_ENABLED[i], 1);
    }
}

// ---- templates -------------------------------------------------------------

struct TemplateRow {
    // Points into the game's own table, because templateActions knows a template by its address.
    const Template* tmpl;
    const char* name;
    uint8_t collides;
    float x, y;
    int32_t sprite;
    uint8_t initial;
    const RuleList* actions;
    // The order counts too: the same rules listed in another order fail the comparison.
    Rules rules;
};

// These five numbers are also the range that the counting test expects five times, so the two must
// change together. It stands before TEMPLATES because those rows copy it while they are
// initialised.
const Rules ENEMY_RULES = {22, 23, 24, 25, 26};

// "Player" stands here twice at the same place, told apart by sprite (-1 and 0) and by rules (none
// and ten). The 1 + 1 + 9 = 11 rows agree with the template counts in SCENE_ROWS.
const TemplateRow TEMPLATES[] = {
    {&S0_TEMPLATES[0], "Player", 1, 160, 120, -1, 1, &S0_T0_ACTIONS, {}},
    {&S1_TEMPLATES[0], "Start", 1, 120, 150, 4, 1, &S1_T0_ACTIONS, {0}},
    {&S2_TEMPLATES[0],
     "Player",
     1,
     160,
     120,
     0,
     1,
     &S2_T0_ACTIONS,
     {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {&S2_TEMPLATES[1], "Gun", 0, 160, 120, 1, 1, &S2_T1_ACTIONS, {13, 14}},
    {&S2_TEMPLATES[2], "Bullet", 1, 160, 120, 2, 0, &S2_T2_ACTIONS, {15, 16, 17, 18, 19, 20, 21}},
    {&S2_TEMPLATES[3], "Enemy1", 1, 160, 24, 3, 1, &S2_T3_ACTIONS, ENEMY_RULES},
    {&S2_TEMPLATES[4], "Enemy2", 1, 251, 90, 3, 1, &S2_T4_ACTIONS, ENEMY_RULES},
    {&S2_TEMPLATES[5], "Enemy3", 1, 216, 198, 3, 1, &S2_T5_ACTIONS, ENEMY_RULES},
    {&S2_TEMPLATES[6], "Enemy4", 1, 104, 198, 3, 1, &S2_T6_ACTIONS, ENEMY_RULES},
    {&S2_TEMPLATES[7], "Enemy5", 1, 69, 90, 3, 1, &S2_T7_ACTIONS, ENEMY_RULES},
    {&S2_TEMPLATES[8], "Finish", 1, 280, 120, 5, 1, &S2_T8_ACTIONS, {27}},
};

TEST(Templates, MatchTheirRows) {
    for (const TemplateRow& row : TEMPLATES) {
        SCOPED_TRACE(row.name);
        const Template& t = *row.tmpl;
        EXPECT_STREQ(t.name, row.name);
        EXPECT_EQ(t.collides, row.collides);
        // Whole numbers of this size are exact in a float, so plain equality will do.
        EXPECT_EQ(t.x, row.x);
        EXPECT_EQ(t.y, row.y);
        EXPECT_EQ(t.sprite, row.sprite);
        EXPECT_EQ(t.initial, row.initial);
        EXPECT_EQ(rulesOf(*row.actions), row.rules) << "the named list";
        EXPECT_EQ(rulesOf(t.actions), row.rules) << "the template's own list";
        // ASSERT ends the test here on a null result, before the next line would dereference it.
        ASSERT_NE(templateActions(&t), nullptr);
        EXPECT_EQ(rulesOf(*templateActions(&t)), row.rules) << "the list found by identity";
    }
}

TEST(Templates, AreToldApartByIdentity) {
    const Template& menuPlayer = S0_TEMPLATES[0];
    const Template& levelPlayer = S2_TEMPLATES[0];
    EXPECT_STREQ(menuPlayer.name, levelPlayer.name);
    EXPECT_NE(&menuPlayer, &levelPlayer);
    EXPECT_EQ(templateActions(&menuPlayer)->count, 0);
    EXPECT_EQ(rulesOf(*templateActions(&levelPlayer)), rulesOf(S2_T0_ACTIONS));

    // A copy has the same name and fields but is none of the game's templates.
    static Template copy;
    // The copy shares even the name pointer and the rule list, so a lookup by name or by content
    // would still find it; only the address differs.
    std::memcpy(&copy, &levelPlayer, sizeof copy);
    EXPECT_EQ(templateActions(&copy), nullptr);
    EXPECT_EQ(templateActions(nullptr), nullptr);

    // The five enemies share their rules but not their identity.
    for (int32_t i = 3; i < 8; i++) {
        // Starting j after i compares each pair once: 5 * 4 / 2 = 10 pairs.
        for (int32_t j = i + 1; j < 8; j++) {
            EXPECT_NE(&S2_TEMPLATES[i], &S2_TEMPLATES[j]);
            EXPECT_STRNE(S2_TEMPLATES[i].name, S2_TEMPLATES[j].name);
        }
    }
}

// ---- scenes ----------------------------------------------------------------

struct SceneRow {
    const char* name;
    const Template* templates;
    int32_t templateCount;
    // Null for a scene without a variable; varValue is then not compared.
    const char* varName;
    float varValue;
    const RuleList* actions;
    Rules rules;
};

// Rows are matched to SCENES by index, so they must keep the order of the scenes.
const SceneRow SCENE_ROWS[SCENE_COUNT] = {
    {"Main", S0_TEMPLATES, 1, "score", 0, &S0_SCENE_ACTIONS, {}},
    {"Menu", S1_TEMPLATES, 1, nullptr, 0, &S1_SCENE_ACTIONS, {1, 2}},
    {"Level", S2_TEMPLATES, 9, "enemiesLeft", 5, &S2_SCENE_ACTIONS, {28, 29, 30, 31}},
    {"Win", nullptr, 0, nullptr, 0, &S3_SCENE_ACTIONS, {32, 33, 34, 35}},
};

TEST(Scenes, MatchTheirRows) {
    for (int32_t s = 0; s < SCENE_COUNT; s++) {
        const SceneRow& row = SCENE_ROWS[s];
        const SceneContent& scene = SCENES[s];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(scene.name, row.name);
        EXPECT_EQ(scene.templateCount, row.templateCount);
        // With no templates the pointer is never followed, so its value is left open.
        if (row.templateCount > 0) {
            EXPECT_EQ(scene.templates, row.templates);
        }
        if (row.varName) {
            EXPECT_STREQ(scene.varName, row.varName);
            EXPECT_EQ(scene.varValue, row.varValue);
        } else {
            EXPECT_EQ(scene.varName, nullptr);
        }
        EXPECT_EQ(rulesOf(*row.actions), row.rules) << "the named list";
        EXPECT_EQ(rulesOf(scene.actions), row.rules) << "the scene's own list";
    }
}

// ---- how the lists cover the rules ------------------------------------------

TEST(RuleLists, CoverEveryRuleOnceAndTheEnemyRulesFiveTimes) {
    int32_t uses[RULE_COUNT] = {};
    auto count = [&](const RuleList& list) {
        for (int32_t i = 0; i < list.count; i++) {
            int32_t rule = list.rules[i];
            // A failed ASSERT leaves the lambda, not the test: the rest of this list is skipped
            // before a bad index could write outside uses, and the other lists are still counted.
            ASSERT_GE(rule, 0);
            ASSERT_LT(rule, RULE_COUNT);
            uses[rule]++;
        }
    };
    for (const SceneContent& scene : SCENES) {
        count(scene.actions);
        for (int32_t i = 0; i < scene.templateCount; i++) count(scene.templates[i].actions);
    }
    // In numbers: 31 rules used once and 5 used five times make 56 entries over all the lists.
    for (int32_t rule = 0; rule < RULE_COUNT; rule++)
        EXPECT_EQ(uses[rule], rule >= 22 && rule <= 26 ? 5 : 1) << "rule " << rule;
}

} // namespace
