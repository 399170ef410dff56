// Named variables (the scene's own, then the global ones) and per-scene
// countdown timers.
#pragma once

#include "world/state.h"

// The scene's variable of that name, else the global one, else 0.
float getVar(const char* name, int32_t scene);
// Updates the scene's or the global variable of that name, or adds a global
// one while fewer than MAX_VARS are in use.
void setVar(const char* name, int32_t scene, float value);
// Starts (or restarts) the scene's timer of that name to run durationMs.
void startTimer(const char* name, int32_t scene, float durationMs);
