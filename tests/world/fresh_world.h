// Puts the world back to the game's start, scenes 0 to 3 reset, but with no
// scene built or current yet: the start-up before it builds the menu.
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "content_facts.h"
#include "state_snapshot.h"
#include "world/scenes.h"
#include "world/state.h"

inline void freshWorld() {
    startWorld(1);
    STATE.built[SCENE_MENU] = 0;
    STATE.currentScene = -1;
}
