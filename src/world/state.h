// The one runtime record of the game: every scene's actors, variables,
// timers and collision pairs, the camera, the on-screen texts and this
// frame's input. Everything lives in static storage for the whole run. The
// pairs are written through world/pairs.h, which keeps their index beside them.
#pragma once

#include <cstdint>

constexpr int32_t MAX_SCENES = 16, MAX_VARS = 32, MAX_TIMERS = 16, MAX_ACTORS = 256,
                  MAX_PAIRS = 1024, MAX_TEXTS = 16;

// The screen the game draws, in pixels, and its middle.
constexpr int32_t SCREEN_WIDTH = 320, SCREEN_HEIGHT = 240;
constexpr int32_t SCREEN_HALF_WIDTH = SCREEN_WIDTH / 2, SCREEN_HALF_HEIGHT = SCREEN_HEIGHT / 2;

// The share of the remaining way that the camera covers per frame when
// following, unless followLerp holds a share above 0.
constexpr float DEFAULT_FOLLOW_LERP = 0.1f;

// The size of a font pixel of a text whose scale is below 1, and of a text
// that "set text" adds.
constexpr int32_t DEFAULT_TEXT_SCALE = 8;

struct Template; // content/zephyr_outpost_pack.h

struct Actor {
    const Template* tmpl;
    float x, y, angle;
    uint8_t active;
    int32_t sprite, w, h;
};

struct Variable {
    char name[64];
    float value;
};

struct Timer {
    char name[64];
    float remaining;
    uint8_t fired;
};

// A name of a variable or a timer, and every word that a phrase names an
// actor, a template, a timer or an image by: at most 63 bytes and its NUL.
constexpr int32_t NAME_SIZE = 64;
static_assert(sizeof(Variable::name) == NAME_SIZE && sizeof(Timer::name) == NAME_SIZE);

struct TextItem {
    char name[32];
    float x, y;
    int32_t scale;
    char text[128];
};

struct CollisionPair {
    Actor* first;
    Actor* second;
};

struct SceneState {
    Variable vars[MAX_VARS];
    int32_t varCount;
    Timer timers[MAX_TIMERS];
    int32_t timerCount;
    Actor actors[MAX_ACTORS];
    int32_t actorCount;
    CollisionPair pairs[MAX_PAIRS];
    int32_t pairCount;
    uint8_t started;
};

struct State {
    uint8_t keys[256];
    uint8_t running;
    int32_t fbWidth, fbHeight;
    float camX, camY;
    Actor* followTarget;
    float followOffsetX, followOffsetY, followLerp;
    SceneState scenes[MAX_SCENES];
    Variable globalVars[MAX_VARS];
    int32_t globalVarCount;
    TextItem texts[MAX_TEXTS];
    int32_t textCount;
    uint8_t built[MAX_SCENES];
    int32_t currentScene;
    int32_t pointerX, pointerY;
    uint8_t clicked;
};

extern State STATE;

// Where a key's flag is kept in STATE.keys: under its byte, a lower-case
// letter under the byte of its upper-case letter.
inline uint8_t keyFlagIndex(uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? uint8_t(byte - 'a' + 'A') : byte;
}

// The runtime slot of a scene index, or nullptr outside 0..MAX_SCENES-1.
inline SceneState* sceneSlot(int32_t scene) {
    return scene >= 0 && scene < MAX_SCENES ? &STATE.scenes[scene] : nullptr;
}

// Gives STATE the values the game starts from: a 320 x 240 screen, the camera
// at the origin following nobody, the pointer in the middle, no texts, no key
// down, no scene built and none current.
void initState();
