// Event dispatch: walking the rule list of a scene or of an actor's template.
#pragma once

#include "rules/event_names.h"
#include "world/state.h"

// Actor events fired by actions nest: "create actor" inside a walk runs the
// new actor's walk before it returns. At most this many actor-event walks are
// under way at once; an actor event fired deeper than that is not dispatched.
constexpr int32_t MAX_EVENT_DEPTH = 64;
// The number of actor-event walks under way right now; 0 between frames.
extern int32_t g_eventDepth;

// Runs, in order, every enabled rule of the list whose condition holds.
void processActions(const int32_t* list, int32_t count, const char* event, Actor* actor);
// Runs the rule list of the actor's template with the actor as "self".
void fireActorEvent(Actor* actor, const char* event);
// Runs the rule list of scene 0..3 with no context actor.
void fireSceneEvent(int32_t scene, const char* event);
