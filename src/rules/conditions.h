// Condition phrases: "key down w", "collision with Enemy1", "timer t fires"...
#pragma once

#include "world/state.h"

// Whether rule `rule`'s condition holds for this event and context actor.
bool evalCond(int32_t rule, const char* event, const Actor* actor);
// The same for any condition phrase.
bool evalCondText(const char* phrase, const char* event, const Actor* actor);
