// The world the way the game starts it, for the soak, the fuzz targets and
// any test that wants a game in play, with the frame loop running.
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "rules/events.h"
#include "rules/update.h"
#include "world/scenes.h"
#include "world/state.h"

namespace started_world {

constexpr int32_t MENU = SCENE_MENU, LEVEL = SCENE_LEVEL;

// The random generator gets a fixed seed, so that a run can be repeated.
inline void startGame(unsigned seed = 1) {
    startWorld(seed);
    STATE.running = 1;
    EVENT_DEPTH = 0;
}

// The level as a click on the start button leaves it, then `frames` frames of
// play without input: started, its counter shown, the camera on the player.
inline void enterLevel(int32_t frames = 2) {
    STATE.currentScene = LEVEL;
    buildScene(LEVEL);
    STATE.textCount = 0;
    for (int32_t i = 0; i < frames; i++) update(0.05f);
}

} // namespace started_world
