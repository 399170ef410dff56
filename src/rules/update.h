// One frame of the current scene: start event, collision pairs, timers,
// "scene update" to the scene and its actors, camera, one-frame flags.
#pragma once

#include "world/state.h"

#include <cstdint>

// Advances the current scene by one frame of dt seconds; does nothing while no
// scene is current.
void update(float dt);
// Strict overlap of two active actors' boxes.
bool checkCollision(const Actor* a, const Actor* b);
