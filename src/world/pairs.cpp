/*
 * Stores collision pairs and threads the two ends of each onto its actors' lists, where an append
 * touches just the list's tail.
 */
#include "world/pairs.h"

#include <algorithm>
#include <iterator>

// Zeroed storage is no empty index, as an empty head is -1: clearPairs must run before addPair.
PairIndex g_pairIndex[MAX_SCENES];

namespace {

void appendEnd(PairIndex& index, int32_t slot, int32_t end) {
    index.next[end] = -1;
    if (index.head[slot] < 0)
        index.head[slot] = int16_t(end);
    else
        index.next[index.tail[slot]] = int16_t(end);
    index.tail[slot] = int16_t(end);
}

} // namespace

void clearPairs(int32_t scene) {
    SceneState* slot = sceneSlot(scene);
    if (!slot) return;
    slot->pairCount = 0;
    // Tails and links may stay stale: appendEnd rewrites them before they are followed.
    std::fill(std::begin(g_pairIndex[scene].head), std::end(g_pairIndex[scene].head), -1);
}

bool addPair(int32_t scene, Actor* first, Actor* second) {
    SceneState* slot = sceneSlot(scene);
    if (!slot || slot->pairCount >= MAX_PAIRS) return false;
    int32_t a = slotOf(*slot, first), b = slotOf(*slot, second);
    if (a < 0 || b < 0 || a == b) return false;
    int32_t pair = slot->pairCount++;
    slot->pairs[pair] = {first, second};
    appendEnd(g_pairIndex[scene], a, 2 * pair);
    appendEnd(g_pairIndex[scene], b, 2 * pair + 1);
    return true;
}
