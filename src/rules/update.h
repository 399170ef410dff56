// One frame of the current scene: start event, collision pairs, timers,
// "scene update" to the scene and its actors, camera, one-frame flags.
#pragma once

#include "world/state.h"

#include <array>
#include <cstdint>

void update(float dt);
// Strict overlap of two active actors' boxes.
bool checkCollision(const Actor* a, const Actor* b);

// The steps of an update, each on the scene that was current when the update
// began, with the update's time step.
enum class UpdateStep {
    StartScene,
    CollectPairs,
    CountDownTimers,
    SceneRules,
    ActorRules,
    FollowCamera,
    ClearFrameFlags,
};
// The order in which update runs them.
constexpr std::array<UpdateStep, 7> UPDATE_STEPS = {
    UpdateStep::StartScene,      // "scene started" to the scene's rules, once after a reset
    UpdateStep::CollectPairs,    // every overlapping pair of colliding actors
    UpdateStep::CountDownTimers, // running timers count down; one that reaches 0 fires
    UpdateStep::SceneRules,      // "scene update" to the scene's rules
    UpdateStep::ActorRules,      // "scene update" to each active actor's rules, in slot order
    UpdateStep::FollowCamera,    // the camera's step toward its follow target
    UpdateStep::ClearFrameFlags, // the timers' fired flags and the click last one update
};
// Runs one step for scene 0..MAX_SCENES-1; other indices do nothing.
void runUpdateStep(UpdateStep step, int32_t scene, float dt);
