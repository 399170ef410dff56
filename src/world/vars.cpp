/*
 * Looks up and changes named variables and runs the countdown timers in the scene slots. Reads and
 * writes of a variable share lookUp, so a scene's variable hides a global one of the same name in
 * both. Tables are searched from the front by exact, case-sensitive name, and new entries go at
 * the end.
 */
#include "world/vars.h"

#include <cstring>

// A name that does not fit a name field names no variable and no timer.
static bool fitsName(const char* name) {
    return std::strlen(name) < size_t(NAME_SIZE);
}

static Variable* findVar(Variable* vars, int32_t count, const char* name) {
    for (int32_t i = 0; i < count; i++)
        if (std::strcmp(vars[i].name, name) == 0) return &vars[i];
    return nullptr;
}

static Variable* lookUp(const char* name, int32_t scene) {
    SceneState* slot = sceneSlot(scene);
    Variable* var = slot ? findVar(slot->vars, slot->varCount, name) : nullptr;
    return var ? var : findVar(STATE.globalVars, STATE.globalVarCount, name);
}

static Timer* findTimer(SceneState& slot, const char* name) {
    for (int32_t i = 0; i < slot.timerCount; i++)
        if (std::strcmp(slot.timers[i].name, name) == 0) return &slot.timers[i];
    return nullptr;
}

float getVar(const char* name, int32_t scene) {
    const Variable* var = lookUp(name, scene);
    return var ? var->value : 0.0f;
}

void setVar(const char* name, int32_t scene, float value) {
    if (!fitsName(name)) return;
    Variable* var = lookUp(name, scene);
    // A new name becomes global even when the scene is valid; with the global table full, the
    // value is dropped.
    if (!var && STATE.globalVarCount < MAX_VARS) {
        var = &STATE.globalVars[STATE.globalVarCount++];
        std::strcpy(var->name, name);
    }
    if (var) var->value = value;
}

void startTimer(const char* name, int32_t scene, float durationMs) {
    SceneState* slot = sceneSlot(scene);
    if (!slot || !fitsName(name)) return;
    Timer* timer = findTimer(*slot, name);
    if (!timer && slot->timerCount < MAX_TIMERS) {
        timer = &slot->timers[slot->timerCount++];
        std::strcpy(timer->name, name);
    }
    if (!timer) return;
    // 1500 ms becomes 1.5, which steps of 0.5 bring to 0 on the third countdown; a duration of 0
    // or less never fires.
    timer->remaining = durationMs / 1000.0f;
    timer->fired = 0;
}

void countDownTimers(int32_t scene, float dt) {
    SceneState* slot = sceneSlot(scene);
    if (!slot) return;
    for (int32_t j = 0; j < slot->timerCount; j++) {
        Timer& t = slot->timers[j];
        // Skips timers already stopped at 0, so each start fires at most once.
        if (!(t.remaining > 0)) continue;
        t.remaining -= dt;
        if (t.remaining <= 0) {
            t.remaining = 0;
            t.fired = 1;
        }
    }
}
