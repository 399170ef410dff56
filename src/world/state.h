// The one runtime record of the game: every scene's actors, variables,
// timers and collision pairs, the camera, the on-screen texts and this
// frame's input. Everything lives in static storage for the whole run.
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

// ---- Collision pairs ---------------------------------------------------------
// A scene's pairs are written only through clearPairs and addPair, which keep
// beside them which pairs each actor slot is in, so that a rule asks about
// one actor without searching all the pairs. In a full actor table, where
// some 250 bullets each ask several times of 1024 pairs, a search of all the
// pairs would take most of the frame (BM_Update/worst and
// bench/callgrind_frame.sh worst measure it).

// Empties the scene's pairs (0..MAX_SCENES-1; other indices are ignored).
void clearPairs(int32_t scene);
// Appends (first, second), two different actor slots of the scene, to its
// pairs; false, with nothing stored, when MAX_PAIRS are in use or either is
// no slot of it.
bool addPair(int32_t scene, Actor* first, Actor* second);

// The index: for each actor slot of a scene a list of the pairs that hold it,
// threaded through the pairs' ends (end 2p is pair p's first, end 2p + 1 its
// second) in the order the pairs were stored; -1 ends a list.
struct PairIndex {
    int16_t head[MAX_ACTORS];
    int16_t tail[MAX_ACTORS];
    int16_t next[2 * MAX_PAIRS];
};
extern PairIndex PAIR_INDEX[MAX_SCENES];

// The actor's slot in the scene's table, or -1 for an actor of another table.
inline int32_t slotOf(const SceneState& scene, const Actor* actor) {
    uintptr_t offset = uintptr_t(actor) - uintptr_t(scene.actors);
    return offset < sizeof scene.actors ? int32_t(offset / sizeof(Actor)) : -1;
}

// A walk over the pairs of a scene that hold one actor, giving their indices
// into the scene's pairs in the order they were stored:
//   for (int32_t p : pairsHolding(s, actor)) ... scene.pairs[p] ...
struct PairWalk {
    const int16_t* next; // the scene's PAIR_INDEX.next
    int32_t ends;        // 2 * pairCount: the ends in use; a list ends at any other
    int32_t at;          // the actor's end of the pair the walk stands at, -1 past the last

    int32_t operator*() const { return at / 2; }
    PairWalk& operator++() {
        at = next[at] < ends ? next[at] : -1;
        return *this;
    }
    bool operator!=(const PairWalk& other) const { return at != other.at; }
    PairWalk begin() const { return *this; }
    PairWalk end() const { return {next, ends, -1}; }
    bool empty() const { return at < 0; }
};

// The pairs of the scene that hold the actor; none for an actor of another
// scene.
inline PairWalk pairsHolding(int32_t scene, const Actor* actor) {
    const SceneState* slot = sceneSlot(scene);
    int32_t k = slot ? slotOf(*slot, actor) : -1;
    if (k < 0) return {nullptr, 0, -1};
    const PairIndex& index = PAIR_INDEX[scene];
    int32_t ends = 2 * slot->pairCount;
    return {index.next, ends, index.head[k] < ends ? index.head[k] : -1};
}
