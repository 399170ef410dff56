// Facts of the shipped content that tests read instead of writing them down,
// so that a change to the content fails only the tests of what it changes:
// the slots a scene's build fills, its initial variable, a value as a text
// shows it.
#pragma once

#include "content/zephyr_outpost_pack.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace content_facts {

// The actors a build of the scene creates: one for each initial template.
// `initial` is a flag, as the build reads it: any value but 0 is one actor.
inline int32_t initialActorCount(int32_t scene) {
    int32_t count = 0;
    for (int32_t i = 0; i < SCENES[scene].templateCount; i++)
        if (SCENES[scene].templates[i].initial) count++;
    return count;
}

// The scene's template of that name, nullptr for none.
inline const Template* templateNamed(int32_t scene, const char* name) {
    for (int32_t i = 0; i < SCENES[scene].templateCount; i++)
        if (std::strcmp(SCENES[scene].templates[i].name, name) == 0)
            return &SCENES[scene].templates[i];
    return nullptr;
}

// The slot of the initial actor of that template after a build, -1 for none.
inline int32_t initialSlot(int32_t scene, const char* name) {
    int32_t slot = 0;
    for (int32_t i = 0; i < SCENES[scene].templateCount; i++) {
        const Template& t = SCENES[scene].templates[i];
        if (std::strcmp(t.name, name) == 0) return t.initial ? slot : -1;
        if (t.initial) slot++;
    }
    return -1;
}

// The value of the scene's initial variable.
inline float initialValue(int32_t scene) {
    return SCENES[scene].varValue;
}

// A number as "$name" shows it in a text ("%g").
inline std::string shown(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

} // namespace content_facts
