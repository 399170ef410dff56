// The game itself: its scenes, actor templates, rules and the lists that
// attach rules to templates and scenes. Constant data only.
#pragma once

#include <cstdint>

// An ordered list of rule numbers, tried in this order for an event.
struct RuleList {
    const int32_t* rules;
    int32_t count;
};

// An actor template. Templates are told apart by identity, not by name:
// scenes 0 and 2 each have a "Player".
struct Template {
    char name[64];
    uint8_t collides; // its actors take part in collision pairs
    float x, y;       // default position of an actor's top-left corner
    int32_t sprite;   // image its actors get, -1 for none
    uint8_t initial;  // the scene starts with one actor of it
    RuleList actions;
};

// One scene of the game.
struct SceneContent {
    const char* name;
    const Template* templates; // in table order; initial actors follow it
    int32_t templateCount;
    const char* varName; // the scene's one initial variable, or nullptr
    float varValue;
    RuleList actions; // the scene's own rules
};

constexpr int32_t SCENE_COUNT = 4;
extern const SceneContent SCENES[SCENE_COUNT];
// The scenes by index; the game opens on the menu.
constexpr int32_t SCENE_MAIN = 0, SCENE_MENU = 1, SCENE_LEVEL = 2, SCENE_WIN = 3;

// The content of a scene index, or nullptr for an index without content.
inline const SceneContent* sceneContent(int32_t scene) {
    return scene >= 0 && scene < SCENE_COUNT ? &SCENES[scene] : nullptr;
}

extern const Template S0_TEMPLATES[], S1_TEMPLATES[], S2_TEMPLATES[];
// Scene 3 ("Win") has no templates.

constexpr int32_t RULE_COUNT = 36;
extern const char* const ACTION_WHEN[RULE_COUNT];
extern const char* const ACTION_THEN[RULE_COUNT];
extern const uint8_t ACTION_ENABLED[RULE_COUNT];

extern const RuleList S0_T0_ACTIONS, S1_T0_ACTIONS;
extern const RuleList S2_T0_ACTIONS, S2_T1_ACTIONS, S2_T2_ACTIONS, S2_T3_ACTIONS, S2_T4_ACTIONS,
    S2_T5_ACTIONS, S2_T6_ACTIONS, S2_T7_ACTIONS, S2_T8_ACTIONS;
extern const RuleList S0_SCENE_ACTIONS, S1_SCENE_ACTIONS, S2_SCENE_ACTIONS, S3_SCENE_ACTIONS;

// Where the tables' rows stand in zephyr_outpost_pack.cpp, one row a line,
// for the content check to name a slip by its line as a compiler would.
struct ContentLines {
    int32_t firstRule;                  // rule r's row is r lines below
    int32_t firstScene;                 // scene s's row is s lines below
    int32_t firstTemplate[SCENE_COUNT]; // a scene's first template row, 0 for none
};
extern const ContentLines CONTENT_LINES;

// The rule list of a template of the content, found by identity; nullptr for
// any template that is not one of the content's.
const RuleList* templateActions(const Template* tmpl);
