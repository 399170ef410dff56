// Shared set-up for the rule engine's tests: the started world, one frame of
// play with input, and small look-ups into the state.
#pragma once

#include "started_world.h"
#include "state_snapshot.h"

#include "host/frame_step.h"
#include "world/pairs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace game {

constexpr int32_t MAIN = SCENE_MAIN, MENU = SCENE_MENU, LEVEL = SCENE_LEVEL, WIN = SCENE_WIN;
// The Level's slots after a build.
constexpr int32_t PLAYER = 0, GUN = 1, ENEMY1 = 2, ENEMY2 = 3, ENEMY3 = 4, FINISH = 7,
                  FIRST_FREE = 8;

// What the player does during one frame.
struct Input {
    const char* keys = ""; // letters held down, as typed
    bool click = false;    // Enter pressed after them
};

using started_world::enterLevel;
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

// Points at a world position, converted to the screen through the camera.
inline void pointAt(float x, float y) {
    STATE.pointerX = int32_t(x - STATE.camX);
    STATE.pointerY = int32_t(y - STATE.camY);
}

} // namespace game
