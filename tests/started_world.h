// The world the way the game starts it, for the soak, the fuzz targets and
// any test that wants a game in play: every byte of STATE back to zero, then
// the start values, the four scenes reset, the menu current and built.
#pragma once

#include "rules/events.h"
#include "rules/update.h"
#include "world/scenes.h"
#include "world/state.h"

#include <cstdlib>
#include <cstring>

namespace started_world {

constexpr int32_t MENU = 1, LEVEL = 2;

// The random generator gets a fixed seed, so that a run can be repeated.
inline void startGame(unsigned seed = 1) {
    std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
    initState();
    std::srand(seed);
    for (int32_t scene = 0; scene < 4; scene++) initScene(scene);
    STATE.currentScene = MENU;
    buildScene(MENU);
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
