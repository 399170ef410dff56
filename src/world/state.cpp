#include "world/state.h"

#include "content/zephyr_outpost_pack.h"
#include "world/scenes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

State STATE;

namespace {

// Which pairs each actor slot of a scene is in: one list per slot, threaded
// through the ends of the pairs (end 2p is pair p's first, end 2p + 1 its
// second), in the order the pairs were stored. -1 ends a list.
struct PairIndex {
    int16_t head[MAX_ACTORS];
    int16_t tail[MAX_ACTORS];
    int16_t next[2 * MAX_PAIRS];
};

PairIndex PAIR_INDEX[MAX_SCENES];

// The actor's slot in the scene's table, or -1 for an actor of another table.
int32_t slotOf(const SceneState& scene, const Actor* actor) {
    std::less<const Actor*> before;
    if (before(actor, scene.actors) || !before(actor, scene.actors + MAX_ACTORS)) return -1;
    return int32_t(actor - scene.actors);
}

void appendEnd(PairIndex& index, int32_t slot, int32_t end) {
    index.next[end] = -1;
    if (index.head[slot] < 0)
        index.head[slot] = int16_t(end);
    else
        index.next[index.tail[slot]] = int16_t(end);
    index.tail[slot] = int16_t(end);
}

} // namespace

void initState() {
    STATE.fbWidth = SCREEN_WIDTH;
    STATE.fbHeight = SCREEN_HEIGHT;
    STATE.camX = 0;
    STATE.camY = 0;
    STATE.followTarget = nullptr;
    STATE.followLerp = DEFAULT_FOLLOW_LERP;
    STATE.pointerX = SCREEN_HALF_WIDTH;
    STATE.pointerY = SCREEN_HALF_HEIGHT;
    STATE.clicked = 0;
    STATE.textCount = 0;
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    std::memset(STATE.built, 0, sizeof STATE.built);
    STATE.currentScene = -1;
}

void startWorld(unsigned seed) {
    std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
    for (int32_t scene = 0; scene < MAX_SCENES; scene++) clearPairs(scene);
    initState();
    std::srand(seed);
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++) initScene(scene);
    STATE.currentScene = SCENE_MENU;
    buildScene(STATE.currentScene);
}

void clearPairs(int32_t scene) {
    SceneState* slot = sceneSlot(scene);
    if (!slot) return;
    slot->pairCount = 0;
    std::fill(std::begin(PAIR_INDEX[scene].head), std::end(PAIR_INDEX[scene].head), -1);
}

bool addPair(int32_t scene, Actor* first, Actor* second) {
    SceneState* slot = sceneSlot(scene);
    if (!slot || slot->pairCount >= MAX_PAIRS) return false;
    int32_t a = slotOf(*slot, first), b = slotOf(*slot, second);
    if (a < 0 || b < 0 || a == b) return false;
    int32_t pair = slot->pairCount++;
    slot->pairs[pair] = {first, second};
    appendEnd(PAIR_INDEX[scene], a, 2 * pair);
    appendEnd(PAIR_INDEX[scene], b, 2 * pair + 1);
    return true;
}

int32_t firstPairHolding(int32_t scene, const Actor* actor) {
    const SceneState* slot = sceneSlot(scene);
    int32_t k = slot ? slotOf(*slot, actor) : -1;
    if (k < 0) return -1;
    int32_t end = PAIR_INDEX[scene].head[k];
    return end < 0 || end / 2 >= slot->pairCount ? -1 : end / 2;
}

int32_t nextPairHolding(int32_t scene, const Actor* actor, int32_t pair) {
    const SceneState* slot = sceneSlot(scene);
    if (!slot || pair < 0 || pair >= slot->pairCount) return -1;
    int32_t end = 2 * pair + (slot->pairs[pair].first == actor ? 0 : 1);
    int32_t next = PAIR_INDEX[scene].next[end];
    return next < 0 || next / 2 >= slot->pairCount ? -1 : next / 2;
}
