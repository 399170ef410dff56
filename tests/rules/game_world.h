// Shared set-up for the rule engine's tests: the started world, one frame of
// play with input, and small look-ups into the state.
#pragma once

#include "content_facts.h"
#include "level_entry.h"
#include "rules/actions.h"
#include "rules/events.h"
#include "started_world.h"
#include "state_snapshot.h"

#include "host/frame_step.h"
#include "world/pairs.h"
#include "world/vars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace game {

constexpr int32_t MAIN = SCENE_MAIN, MENU = SCENE_MENU, LEVEL = SCENE_LEVEL, WIN = SCENE_WIN;
// The Level's slots after a build, and its enemies' count when it starts.
inline const int32_t PLAYER = content_facts::initialSlot(LEVEL, "Player");
inline const int32_t GUN = content_facts::initialSlot(LEVEL, "Gun");
inline const int32_t ENEMY1 = content_facts::initialSlot(LEVEL, "Enemy1");
inline const int32_t ENEMY2 = content_facts::initialSlot(LEVEL, "Enemy2");
inline const int32_t ENEMY3 = content_facts::initialSlot(LEVEL, "Enemy3");
inline const int32_t FINISH = content_facts::initialSlot(LEVEL, "Finish");
inline const int32_t FIRST_FREE = content_facts::initialActorCount(LEVEL);
inline const float ENEMIES_AT_START = content_facts::initialValue(LEVEL);

// The Level's template of that name; its first when there is none, so that
// a test reading it fails on its values instead of reading past the table.
inline const Template& levelTemplate(const char* name) {
    const Template* found = content_facts::templateNamed(LEVEL, name);
    return found ? *found : SCENES[LEVEL].templates[0];
}

// How one frame of a key moves the Level's player: the action of its rule
// for that key, run on an actor of its own at (0, 0).
inline Actor keyStep(const char* condition) {
    Actor moved{};
    const RuleList& rules = S2_TEMPLATES[0].actions;
    for (int32_t i = 0; i < rules.count; i++)
        if (std::strcmp(ACTION_WHEN[rules.rules[i]], condition) == 0)
            execActionText(ACTION_THEN[rules.rules[i]], &moved);
    return moved;
}
inline const float W_STEP = keyStep("key down w").y, D_STEP = keyStep("key down d").x;
// Where the Level's player stands after one frame of W, from its start.
inline const float Y_AFTER_W = S2_TEMPLATES[0].y + W_STEP;

// What the player does during one frame.
struct Input {
    const char* keys = ""; // letters held down, as typed
    bool click = false;    // Enter pressed after them
};

using started_world::startGame;

// One frame of the loop's budget as the game plays it: the frame's keys typed,
// then the update.
inline void frame(Input input = {}) {
    uint8_t typed[64];
    int32_t n = 0;
    for (const char* k = input.keys; *k && n < int32_t(sizeof typed) - 1; k++)
        typed[n++] = uint8_t(*k);
    if (input.click) typed[n++] = '\r';
    stepFrame(typed, n, started_world::FRAME_DT);
}

inline SceneState& scene(int32_t index) {
    return STATE.scenes[index];
}
inline Actor& actor(int32_t sceneIndex, int32_t slot) {
    return STATE.scenes[sceneIndex].actors[slot];
}
inline Actor& levelActor(int32_t slot) {
    return actor(LEVEL, slot);
}

inline int32_t activeCount(int32_t sceneIndex, const char* name) {
    int32_t n = 0;
    const SceneState& s = STATE.scenes[sceneIndex];
    for (int32_t i = 0; i < s.actorCount; i++)
        n += s.actors[i].active == 1 && std::strcmp(s.actors[i].tmpl->name, name) == 0;
    return n;
}

inline const TextItem* text(const char* name) {
    for (int32_t i = 0; i < STATE.textCount; i++)
        if (std::strcmp(STATE.texts[i].name, name) == 0) return &STATE.texts[i];
    return nullptr;
}

inline std::string textOf(const char* name) {
    const TextItem* item = text(name);
    return item ? item->text : "<none>";
}

// The Level's counter as it shows that many enemies left: the Level's own
// "show text" rules run on their own with its initial variable at that
// value, the state put back after.
inline std::string enemiesLeftText(float left) {
    static State kept;
    kept = STATE;
    STATE.currentScene = LEVEL;
    STATE.textCount = 0;
    if (SCENES[LEVEL].varName) setVar(SCENES[LEVEL].varName, LEVEL, left);
    const RuleList& rules = SCENES[LEVEL].actions;
    for (int32_t i = 0; i < rules.count; i++)
        if (std::strncmp(ACTION_THEN[rules.rules[i]], "show text ", 10) == 0)
            execAction(rules.rules[i], nullptr);
    const std::string shown = textOf("ECount");
    STATE = kept;
    return shown;
}

// The texts that a scene's own "scene started" rules show, by name, text and
// scale, as its first frame shows them: the rules run on their own, from an
// empty text list, with the state put back after.
struct ShownText {
    std::string name, text;
    int32_t scale;
    bool operator==(const ShownText&) const = default;
};
inline void PrintTo(const ShownText& t, std::ostream* os) {
    *os << t.name << " \"" << t.text << "\" in scale " << t.scale;
}
inline std::vector<ShownText> textsShown() {
    std::vector<ShownText> texts;
    for (int32_t i = 0; i < STATE.textCount; i++)
        texts.push_back({STATE.texts[i].name, STATE.texts[i].text, STATE.texts[i].scale});
    return texts;
}
inline std::vector<ShownText> textsShownAtStart(int32_t sceneIndex) {
    static State kept;
    kept = STATE;
    STATE.currentScene = sceneIndex;
    STATE.textCount = 0;
    fireSceneEvent(sceneIndex, EVENT_SCENE_STARTED);
    std::vector<ShownText> texts = textsShown();
    STATE = kept;
    return texts;
}

// Points at a world position, converted to the screen through the camera.
inline void pointAt(float x, float y) {
    STATE.pointerX = int32_t(x - STATE.camX);
    STATE.pointerY = int32_t(y - STATE.camY);
}

} // namespace game
