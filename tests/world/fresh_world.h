// Puts the world back to the game's start, scenes 0 to 3 reset, but with no
// scene built or current yet: the start-up before it builds the menu.
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "world/scenes.h"
#include "world/state.h"

#include <cstring>

inline void freshWorld() {
    startWorld(1);
    STATE.built[SCENE_MENU] = 0;
    STATE.currentScene = -1;
}

// A byte copy of STATE, to show that an operation changed nothing.
inline const State& snapshotState() {
    static State copy;
    std::memcpy(static_cast<void*>(&copy), &STATE, sizeof STATE);
    return copy;
}

inline bool stateUnchangedSince(const State& copy) {
    return std::memcmp(&copy, &STATE, sizeof STATE) == 0;
}
