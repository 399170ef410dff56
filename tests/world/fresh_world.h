// Puts the world back to the game's start: STATE all zero as at program
// start, its start values, and scenes 0 to 3 reset. No scene is built or
// current.
#pragma once

#include "world/scenes.h"
#include "world/state.h"

#include <cstring>

inline void freshWorld() {
    std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
    initState();
    for (int32_t scene = 0; scene < 4; scene++) initScene(scene);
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
