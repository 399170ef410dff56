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
// Counts the scene's running timers (those with time left) down by dt
// seconds, as the frame update does once a frame. One that reaches 0 stops
// there and is fired until the update's end clears the flag.
void countDownTimers(int32_t scene, float dt);
