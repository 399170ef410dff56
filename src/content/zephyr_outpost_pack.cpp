/*
 * Holds the game's content as constant tables: what can happen, to which actors, in which scenes.
 * A rule is a number that indexes three parallel arrays, its condition, its action and its enabled
 * flag. Short lists of these numbers are attached to actor templates and to scenes, and the scene
 * table ties templates, a starting variable and scene rules together. The links are plain numbers,
 * pointers and names inside the rule texts, so renumbering a rule or renaming an actor means
 * changing every place that refers to it.
 */
#include "content/zephyr_outpost_pack.h"

#include "content/images.h"

#include <cstddef>
#include <iterator>

// ---- Rules -----------------------------------------------------------------
//  rule  condition                      action
const char* const ACTION_WHEN[RULE_COUNT] = {
    /*  0 */ "mouse clicked on Start",
    /*  1 */ "scene started",
    /*  2 */ "scene started",
    /*  3 */ "key down w",
    /*  4 */ "key down s",
    /*  5 */ "key down a",
    /*  6 */ "key down d",
    /*  7 */ "key down ArrowUp",
    /*  8 */ "key down ArrowDown",
    /*  9 */ "key down ArrowLeft",
    /* 10 */ "key down ArrowRight",
    /* 11 */ "mouse clicked",
    /* 12 */ "every frame",
    /* 13 */ "every frame",
    /* 14 */ "every frame",
    /* 15 */ "actor created",
    /* 16 */ "every frame",
    /* 17 */ "collision with Enemy1",
    /* 18 */ "collision with Enemy2",
    /* 19 */ "collision with Enemy3",
    /* 20 */ "collision with Enemy4",
    /* 21 */ "collision with Enemy5",
    /* 22 */ "every frame",
    /* 23 */ "every frame",
    /* 24 */ "collision with Bullet",
    /* 25 */ "collision with Bullet",
    /* 26 */ "collision with Player",
    /* 27 */ "collision with Player",
    /* 28 */ "scene started",
    /* 29 */ "scene started",
    /* 30 */ "scene update",
    /* 31 */ "variable enemiesLeft == 0",
    /* 32 */ "scene started",
    /* 33 */ "scene started",
    /* 34 */ "scene started",
    /* 35 */ "mouse clicked",
};

// Entry n is what happens when entry n of ACTION_WHEN holds. The numbers in the margin are only
// comments: a rule inserted in the middle shifts all later ones, and the lists below must then be
// renumbered.
const char* const ACTION_THEN[RULE_COUNT] = {
    /*  0 */ "go to scene Level",
    /*  1 */ "show text Title at 100 50 2 Zephyr Outpost",
    /*  2 */ "show text Hint at 90 110 1 CLICK THE BUTTON TO PLAY",
    /*  3 */ "move actor self by 0 -4",
    /*  4 */ "move actor self by 0 4",
    /*  5 */ "move actor self by -4 0",
    /*  6 */ "move actor self by 4 0",
    /*  7 */ "move actor self by 0 -4",
    /*  8 */ "move actor self by 0 4",
    /*  9 */ "move actor self by -4 0",
    /* 10 */ "move actor self by 4 0",
    /* 11 */ "create actor Bullet at Gun",
    /* 12 */ "follow actor self",
    /* 13 */ "rotate actor self to mouse",
    /* 14 */ "move actor self to actor Player",
    /* 15 */ "rotate actor self to mouse",
    /* 16 */ "step actor self 6",
    /* 17 */ "remove self",
    /* 18 */ "remove self",
    /* 19 */ "remove self",
    /* 20 */ "remove self",
    /* 21 */ "remove self",
    /* 22 */ "rotate actor self to actor Player",
    /* 23 */ "step actor self 1",
    /* 24 */ "remove self",
    /* 25 */ "set variable enemiesLeft to enemiesLeft - 1",
    /* 26 */ "reset scene Level",
    /* 27 */ "go to scene Win",
    /* 28 */ "set variable enemiesLeft to 5",
    /* 29 */ "show text ECount at 8 4 1 ENEMIES LEFT: $enemiesLeft",
    /* 30 */ "set text ECount to ENEMIES LEFT: $enemiesLeft",
    /* 31 */ "go to scene Win",
    /* 32 */ "clear texts",
    /* 33 */ "show text WinTitle at 110 60 2 YOU WIN!",
    /* 34 */ "show text RestartHint at 80 120 1 CLICK TO PLAY AGAIN",
    /* 35 */ "reset scene Level",
};

// Indexed by rule number like the two arrays above. If RULE_COUNT grows and no entry is added
// here, the new rule silently gets 0.
const uint8_t ACTION_ENABLED[RULE_COUNT] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// ---- Rule lists ------------------------------------------------------------
namespace {

// Takes the array by reference so that its length is deduced and cannot disagree with the list:
// LEVEL_GUN gives a count of 2. Only the pointer is kept, so the array must outlive the list.
template <size_t N> constexpr RuleList listOf(const int32_t (&rules)[N]) {
    return {rules, int32_t(N)};
}
// The pointer is null, so a reader must go by the count before touching it.
constexpr RuleList NO_RULES = {nullptr, 0};

constexpr int32_t MENU_START[] = {0};
constexpr int32_t MENU_SCENE[] = {1, 2};
// Rules 3 to 6 and 7 to 10 are the same four moves for the letter and the arrow keys; a change of
// speed has to be made in both sets.
constexpr int32_t LEVEL_PLAYER[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int32_t LEVEL_GUN[] = {13, 14};
// Rule 15 aims the bullet once, at creation, and 16 then moves it on every frame, so later mouse
// movement does not bend its path. Rules 17 to 21 name one enemy each; a further enemy template
// needs its own rule here for bullets to vanish on it.
constexpr int32_t LEVEL_BULLET[] = {15, 16, 17, 18, 19, 20, 21};
// Shared by all five enemies, so a change here affects each of them.
constexpr int32_t LEVEL_ENEMY[] = {22, 23, 24, 25, 26};
constexpr int32_t LEVEL_FINISH[] = {27};
// Rule 28 sets the count to 5, rule 25 takes one off for a hit, and 31 goes to Win at 0. The 5 has
// to match the number of enemy templates and the starting value in SCENES.
constexpr int32_t LEVEL_SCENE[] = {28, 29, 30, 31};
// Rules 32 to 34 share one condition, the scene's start; the clearing stands first so that it does
// not wipe the two texts shown after it.
constexpr int32_t WIN_SCENE[] = {32, 33, 34, 35};

} // namespace

// The number after S is the scene's position in SCENES, the one after T the template's position in
// that scene's array.
constexpr RuleList S0_T0_ACTIONS = NO_RULES;
constexpr RuleList S1_T0_ACTIONS = listOf(MENU_START);
constexpr RuleList S2_T0_ACTIONS = listOf(LEVEL_PLAYER);
constexpr RuleList S2_T1_ACTIONS = listOf(LEVEL_GUN);
constexpr RuleList S2_T2_ACTIONS = listOf(LEVEL_BULLET);
constexpr RuleList S2_T3_ACTIONS = listOf(LEVEL_ENEMY);
constexpr RuleList S2_T4_ACTIONS = listOf(LEVEL_ENEMY);
constexpr RuleList S2_T5_ACTIONS = listOf(LEVEL_ENEMY);
constexpr RuleList S2_T6_ACTIONS = listOf(LEVEL_ENEMY);
constexpr RuleList S2_T7_ACTIONS = listOf(LEVEL_ENEMY);
constexpr RuleList S2_T8_ACTIONS = listOf(LEVEL_FINISH);

constexpr RuleList S0_SCENE_ACTIONS = NO_RULES;
constexpr RuleList S1_SCENE_ACTIONS = listOf(MENU_SCENE);
constexpr RuleList S2_SCENE_ACTIONS = listOf(LEVEL_SCENE);
constexpr RuleList S3_SCENE_ACTIONS = listOf(WIN_SCENE);

// ---- Templates -------------------------------------------------------------
//  name      collides  x    y    sprite         initial  rules
constexpr Template S0_TEMPLATES[] = {
    {"Player", 1, 160, 120, NO_SPRITE, 1, S0_T0_ACTIONS},
};

constexpr Template S1_TEMPLATES[] = {
    {"Start", 1, 120, 150, SPRITE_BUTTON, 1, S1_T0_ACTIONS},
};

// The enemies stand in a ring about 96 from the player's start: Enemy2 is 91 across and 30 up, and
// the root of 8281 + 900 is about 95.8. Bullet alone has initial 0, since rule 11 creates bullets
// during play.
constexpr Template S2_TEMPLATES[] = {
    {"Player", 1, 160, 120, SPRITE_PLAYER, 1, S2_T0_ACTIONS},
    {"Gun", 0, 160, 120, SPRITE_GUN, 1, S2_T1_ACTIONS},
    {"Bullet", 1, 160, 120, SPRITE_BULLET, 0, S2_T2_ACTIONS},
    {"Enemy1", 1, 160, 24, SPRITE_ENEMY, 1, S2_T3_ACTIONS},
    {"Enemy2", 1, 251, 90, SPRITE_ENEMY, 1, S2_T4_ACTIONS},
    {"Enemy3", 1, 216, 198, SPRITE_ENEMY, 1, S2_T5_ACTIONS},
    {"Enemy4", 1, 104, 198, SPRITE_ENEMY, 1, S2_T6_ACTIONS},
    {"Enemy5", 1, 69, 90, SPRITE_ENEMY, 1, S2_T7_ACTIONS},
    {"Finish", 1, 280, 120, SPRITE_FINISH, 1, S2_T8_ACTIONS},
};

// ---- Scenes ----------------------------------------------------------------
//  name     templates                  initial variable    scene rules
constexpr SceneContent SCENES[SCENE_COUNT] = {
    {"Main", S0_TEMPLATES, std::size(S0_TEMPLATES), "score", 0, S0_SCENE_ACTIONS},
    {"Menu", S1_TEMPLATES, std::size(S1_TEMPLATES), nullptr, 0, S1_SCENE_ACTIONS},
    {"Level", S2_TEMPLATES, std::size(S2_TEMPLATES), "enemiesLeft", 5, S2_SCENE_ACTIONS},
    {"Win", nullptr, 0, nullptr, 0, S3_SCENE_ACTIONS},
};

// Finds a template by its address, not its name, because "Player" exists in both Main and Level. A
// copy of a template is therefore not found.
const RuleList* templateActions(const Template* tmpl) {
    for (const SceneContent& scene : SCENES) {
        // Win has a null template pointer and a count of 0, so this loop never reads it.
        for (int32_t i = 0; i < scene.templateCount; i++)
            if (tmpl == &scene.templates[i]) return &tmpl->actions;
    }
    // Null means the pointer is no template of these scenes, which differs from a template without
    // rules: Main's Player yields a valid list whose count is 0.
    return nullptr;
}
