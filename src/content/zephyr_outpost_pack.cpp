/*
 * Defines the game's content as constant tables that point to one another: scenes hold templates
 * and rule lists, templates hold rule lists, and the lists hold rule numbers. The rules are
 * written once in a macro and expanded once for each column, so condition, action and enabled flag
 * share one index. Line constants beside the tables record where their rows start, and
 * CONTENT_LINES gathers them. A line put between such a constant and its first row, even a
 * comment, makes the recorded number wrong.
 */
#include "content/zephyr_outpost_pack.h"

#include "content/images.h"

#include <cstddef>
#include <iterator>

// ---- Rules -----------------------------------------------------------------
// Every rule of the game, one a line: its condition and its action. A rule's
// number is its place in this table, which the lists below refer to; a new
// rule goes at the end, and RULE_COUNT in the header follows it. Every rule
// takes part (ACTION_ENABLED is 1 for each).
// clang-format off
constexpr int32_t FIRST_RULE_LINE = __LINE__ + 2;
#define ZEPHYR_RULES(RULE) \
    /*  0 */ RULE("mouse clicked on Start", "go to scene Level") \
    /*  1 */ RULE("scene started", "show text Title at 100 50 2 Zephyr Outpost") \
    /*  2 */ RULE("scene started", "show text Hint at 90 110 1 CLICK THE BUTTON TO PLAY") \
    /*  3 */ RULE("key down w", "move actor self by 0 -4") \
    /*  4 */ RULE("key down s", "move actor self by 0 4") \
    /*  5 */ RULE("key down a", "move actor self by -4 0") \
    /*  6 */ RULE("key down d", "move actor self by 4 0") \
    /*  7 */ RULE("key down ArrowUp", "move actor self by 0 -4") \
    /*  8 */ RULE("key down ArrowDown", "move actor self by 0 4") \
    /*  9 */ RULE("key down ArrowLeft", "move actor self by -4 0") \
    /* 10 */ RULE("key down ArrowRight", "move actor self by 4 0") \
    /* 11 */ RULE("mouse clicked", "create actor Bullet at Gun") \
    /* 12 */ RULE("every frame", "follow actor self") \
    /* 13 */ RULE("every frame", "rotate actor self to mouse") \
    /* 14 */ RULE("every frame", "move actor self to actor Player") \
    /* 15 */ RULE("actor created", "rotate actor self to mouse") \
    /* 16 */ RULE("every frame", "step actor self 6") \
    /* 17 */ RULE("collision with Enemy1", "remove self") \
    /* 18 */ RULE("collision with Enemy2", "remove self") \
    /* 19 */ RULE("collision with Enemy3", "remove self") \
    /* 20 */ RULE("collision with Enemy4", "remove self") \
    /* 21 */ RULE("collision with Enemy5", "remove self") \
    /* 22 */ RULE("every frame", "rotate actor self to actor Player") \
    /* 23 */ RULE("every frame", "step actor self 1") \
    /* 24 */ RULE("collision with Bullet", "remove self") \
    /* 25 */ RULE("collision with Bullet", "set variable enemiesLeft to enemiesLeft - 1") \
    /* 26 */ RULE("collision with Player", "reset scene Level") \
    /* 27 */ RULE("collision with Player", "go to scene Win") \
    /* 28 */ RULE("scene started", "set variable enemiesLeft to 5") \
    /* 29 */ RULE("scene started", "show text ECount at 8 4 1 ENEMIES LEFT: $enemiesLeft") \
    /* 30 */ RULE("scene update", "set text ECount to ENEMIES LEFT: $enemiesLeft") \
    /* 31 */ RULE("variable enemiesLeft == 0", "go to scene Win") \
    /* 32 */ RULE("scene started", "clear texts") \
    /* 33 */ RULE("scene started", "show text WinTitle at 110 60 2 YOU WIN!") \
    /* 34 */ RULE("scene started", "show text RestartHint at 80 120 1 CLICK TO PLAY AGAIN") \
    /* 35 */ RULE("mouse clicked", "reset scene Level")
constexpr int32_t RULES_END_LINE = __LINE__;
static_assert(RULES_END_LINE - FIRST_RULE_LINE == RULE_COUNT,
              "ZEPHYR_RULES holds one rule a line, with nothing between them");

// The comma at the end turns the expanded rules into the items of an initializer list.
#define WHEN_OF(when, then) when,
#define THEN_OF(when, then) then,
// Ignores both phrases and gives a 1 for each rule, so the flags need no list of their own to keep
// in step.
#define ENABLED_OF(when, then) 1,
// With RULE_COUNT as the size, one rule too many does not compile, but one too few would leave a
// null pointer at the end, which the count of RULE_WHENS catches.
const char* const ACTION_WHEN[RULE_COUNT] = {ZEPHYR_RULES(WHEN_OF)};
const char* const ACTION_THEN[RULE_COUNT] = {ZEPHYR_RULES(THEN_OF)};
const uint8_t ACTION_ENABLED[RULE_COUNT] = {ZEPHYR_RULES(ENABLED_OF)};
// clang-format on

namespace {
// The size is left out so that the compiler counts the rules; ACTION_WHEN has RULE_COUNT entries
// however many are filled in. This also catches two rules on one line, which the line check cannot
// tell apart.
constexpr const char* RULE_WHENS[] = {ZEPHYR_RULES(WHEN_OF)};
static_assert(std::size(RULE_WHENS) == RULE_COUNT,
              "RULE_COUNT in zephyr_outpost_pack.h is the number of rules in ZEPHYR_RULES");
} // namespace
#undef WHEN_OF
#undef THEN_OF
#undef ENABLED_OF
#undef ZEPHYR_RULES

// ---- Rule lists ------------------------------------------------------------
namespace {

// The count comes from the array's type, so it follows when a number is added to a list. Only the
// pointer is kept, so the array must outlive the RuleList.
template <size_t N> constexpr RuleList listOf(const int32_t (&rules)[N]) {
    return {rules, int32_t(N)};
}
// C++ has no arrays of length zero, so an empty list is a null pointer with count 0; a loop
// bounded by the count, like the one in enterLevel, never reads the pointer.
constexpr RuleList NO_RULES = {nullptr, 0};

constexpr int32_t MENU_START[] = {0};
constexpr int32_t MENU_SCENE[] = {1, 2};
// Rules 7 to 10 are the ones DELIBERATE lists as testing the A key; as they share one key, their
// moves add up to 0 0.
constexpr int32_t LEVEL_PLAYER[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int32_t LEVEL_GUN[] = {13, 14};
// A collision condition names one template, so each enemy has its own removal rule here; a sixth
// enemy would need another.
constexpr int32_t LEVEL_BULLET[] = {15, 16, 17, 18, 19, 20, 21};
// Shared by all five enemies. Rules 24 and 25 answer the same hit, one removing the enemy and the
// other lowering the count, so they belong together.
constexpr int32_t LEVEL_ENEMY[] = {22, 23, 24, 25, 26};
constexpr int32_t LEVEL_FINISH[] = {27};
// The count is set to 5 before rule 29 shows it, and rule 30 changes the text that 29 puts up. The
// 5 must match the enemies in S2_TEMPLATES and the initial value in SCENES.
constexpr int32_t LEVEL_SCENE[] = {28, 29, 30, 31};
// Clearing comes first, as it would otherwise wipe the two texts that rules 33 and 34 show.
constexpr int32_t WIN_SCENE[] = {32, 33, 34, 35};

} // namespace

// ---- Templates -------------------------------------------------------------
// A scene's templates in table order; its initial actors follow that order.
// Templates of one scene bear different names.
//  name      collides  x    y    sprite         initial  rules
constexpr int32_t S0_FIRST_ROW = __LINE__ + 2;
constexpr Template S0_TEMPLATES[] = {
    {"Player", 1, 160, 120, NO_SPRITE, 1, NO_RULES},
};

// Two lines down, past the array's opening line, is its first row.
constexpr int32_t S1_FIRST_ROW = __LINE__ + 2;
constexpr Template S1_TEMPLATES[] = {
    {"Start", 1, 120, 150, SPRITE_BUTTON, 1, listOf(MENU_START)},
};

// Bullet is the one template here with initial 0: its actors come from rule 11, on a click.
constexpr int32_t S2_FIRST_ROW = __LINE__ + 2;
constexpr Template S2_TEMPLATES[] = {
    {"Player", 1, 160, 120, SPRITE_PLAYER, 1, listOf(LEVEL_PLAYER)},
    {"Gun", 0, 160, 120, SPRITE_GUN, 1, listOf(LEVEL_GUN)},
    {"Bullet", 1, 160, 120, SPRITE_BULLET, 0, listOf(LEVEL_BULLET)},
    {"Enemy1", 1, 160, 24, SPRITE_ENEMY, 1, listOf(LEVEL_ENEMY)},
    {"Enemy2", 1, 251, 90, SPRITE_ENEMY, 1, listOf(LEVEL_ENEMY)},
    {"Enemy3", 1, 216, 198, SPRITE_ENEMY, 1, listOf(LEVEL_ENEMY)},
    {"Enemy4", 1, 104, 198, SPRITE_ENEMY, 1, listOf(LEVEL_ENEMY)},
    {"Enemy5", 1, 69, 90, SPRITE_ENEMY, 1, listOf(LEVEL_ENEMY)},
    {"Finish", 1, 280, 120, SPRITE_FINISH, 1, listOf(LEVEL_FINISH)},
};

// The lists by the scene and template numbers they belong to, read from the
// tables above.
constexpr RuleList S0_T0_ACTIONS = S0_TEMPLATES[0].actions;
// Copies a pointer and a count, not the rules. The numbers are positions, so a template put in the
// middle of a table shifts which one these names mean.
constexpr RuleList S1_T0_ACTIONS = S1_TEMPLATES[0].actions;
constexpr RuleList S2_T0_ACTIONS = S2_TEMPLATES[0].actions;
constexpr RuleList S2_T1_ACTIONS = S2_TEMPLATES[1].actions;
constexpr RuleList S2_T2_ACTIONS = S2_TEMPLATES[2].actions;
constexpr RuleList S2_T3_ACTIONS = S2_TEMPLATES[3].actions;
constexpr RuleList S2_T4_ACTIONS = S2_TEMPLATES[4].actions;
constexpr RuleList S2_T5_ACTIONS = S2_TEMPLATES[5].actions;
constexpr RuleList S2_T6_ACTIONS = S2_TEMPLATES[6].actions;
constexpr RuleList S2_T7_ACTIONS = S2_TEMPLATES[7].actions;
constexpr RuleList S2_T8_ACTIONS = S2_TEMPLATES[8].actions;

// ---- Scenes ----------------------------------------------------------------
//  name     templates                  initial variable    scene rules
constexpr int32_t FIRST_SCENE_LINE = __LINE__ + 2;
constexpr SceneContent SCENES[SCENE_COUNT] = {
    {"Main", S0_TEMPLATES, std::size(S0_TEMPLATES), "score", 0, NO_RULES},
    {"Menu", S1_TEMPLATES, std::size(S1_TEMPLATES), nullptr, 0, listOf(MENU_SCENE)},
    {"Level", S2_TEMPLATES, std::size(S2_TEMPLATES), "enemiesLeft", 5, listOf(LEVEL_SCENE)},
    {"Win", nullptr, 0, nullptr, 0, listOf(WIN_SCENE)},
};
// A scene too many does not compile by itself; a scene too few leaves the last entry zeroed, with
// a null name, which is caught here.
static_assert(SCENES[SCENE_COUNT - 1].name != nullptr,
              "SCENE_COUNT in zephyr_outpost_pack.h is the number of scenes in SCENES");

// The last 0 is for Win, which has no templates and so no first row.
const ContentLines CONTENT_LINES = {
    FIRST_RULE_LINE, FIRST_SCENE_LINE, {S0_FIRST_ROW, S1_FIRST_ROW, S2_FIRST_ROW, 0}};

constexpr RuleList S0_SCENE_ACTIONS = SCENES[SCENE_MAIN].actions;
constexpr RuleList S1_SCENE_ACTIONS = SCENES[SCENE_MENU].actions;
constexpr RuleList S2_SCENE_ACTIONS = SCENES[SCENE_LEVEL].actions;
constexpr RuleList S3_SCENE_ACTIONS = SCENES[SCENE_WIN].actions;

// Looks a template up by its address, not its name, because Player is in both Main and Level. A
// copy of a template is therefore not found.
const RuleList* templateActions(const Template* tmpl) {
    for (const SceneContent& scene : SCENES) {
        // Win has a null table but a count of 0, so its table is never read.
        for (int32_t i = 0; i < scene.templateCount; i++)
            if (tmpl == &scene.templates[i]) return &tmpl->actions;
    }
    // Null means the pointer is not one of the table's templates; a template without rules gives a
    // list with count 0 instead.
    return nullptr;
}
