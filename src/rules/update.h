// One frame of the current scene: start event, collision pairs, timers,
// "scene update" to the scene and its actors, camera, one-frame flags.
#pragma once

#include "world/state.h"

void update(float dt);
// Strict overlap of two active actors' boxes.
bool checkCollision(const Actor* a, const Actor* b);
