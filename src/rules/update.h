// One frame of the current scene: start event, collision pairs, timers,
// "scene update" to the scene and its actors, camera, one-frame flags.
#pragma once

#include "world/state.h"

#include <cstdint>
#include <optional>
#include <span>

void update(float dt);
// Strict overlap of two active actors' boxes.
bool checkCollision(const Actor* a, const Actor* b);

// While the current scene's update runs its rules, the pairs it collected that
// hold the actor, as indices into the scene's pairs in their order: none for
// an actor of another scene. Nothing at any other time, when only a search of
// all the pairs can tell.
std::optional<std::span<const int16_t>> pairsHolding(const Actor* actor);
