// Shared set-up for the rule engine's tests: the game as main starts it, one
// frame of play, and small look-ups into the state.
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "rules/events.h"
#include "rules/update.h"
#include "world/scenes.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace game {

constexpr int32_t MAIN = SCENE_MAIN, MENU = SCENE_MENU, LEVEL = SCENE_LEVEL, WIN = SCENE_WIN;
// The Level's slots after a build.
constexpr int32_t PLAYER = 0, GUN = 1, ENEMY1 = 2, ENEMY2 = 3, FINISH = 7, FIRST_FREE = 8;

// What the player does during one frame.
struct Input {
    const char* keys = ""; // letters held down, as typed
    bool click = false;
};

// The start-up of main, from whatever the test before left: start values,
// the four scenes reset, the menu current and built.
inline void startGame() {
    startWorld(1);
    EVENT_DEPTH = 0;
}

// Makes the Level current, built, but not yet started.
inline void enterLevel() {
    STATE.currentScene = LEVEL;
    buildScene(LEVEL);
}

// One frame the way the loop runs it: the keys of the frame, then the update.
inline void frame(Input input = {}) {
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    for (const char* k = input.keys; *k; k++) STATE.keys[keyFlagIndex(uint8_t(*k))] = 1;
    if (input.click) STATE.clicked = 1;
    update(0.033f);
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

// Points at a world position, converted to the screen through the camera.
inline void pointAt(float x, float y) {
    STATE.pointerX = int32_t(x - STATE.camX);
    STATE.pointerY = int32_t(y - STATE.camY);
}

// A copy of the whole state, to show that something changed nothing.
inline const State& snapshot() {
    static State copy;
    copy = STATE;
    return copy;
}

inline bool unchangedSince(const State& before) {
    return std::memcmp(&before, &STATE, sizeof(State)) == 0;
}

} // namespace game
