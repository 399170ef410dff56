// Action phrases: "move actor self by 0 -4", "go to scene Win",
// "show text ECount at 8 4 1 ENEMIES LEFT: $enemiesLeft"...
#pragma once

#include "world/state.h"

// Carries out rule `rule`'s action with `actor` as "self" (or none).
void execAction(int32_t rule, Actor* actor);
// The same for any action phrase.
void execActionText(const char* phrase, Actor* actor);
