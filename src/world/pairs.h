// The collision pairs of each scene and the index beside them that finds the
// pairs holding one actor. A scene's pairs are written only through
// clearPairs and addPair, which keep the index, so that a rule asks about one
// actor without searching all the pairs. In a full actor table, where some 250
// bullets each ask several times of 1024 pairs, a search of all the pairs
// would take most of the frame (BM_Update/worst and bench/callgrind_frame.sh
// worst measure it).
#pragma once

#include "world/state.h"

#include <cstdint>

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
extern PairIndex g_pairIndex[MAX_SCENES];

// The actor's slot in the scene's table, or -1 for an actor of another table.
inline int32_t slotOf(const SceneState& scene, const Actor* actor) {
    uintptr_t offset = uintptr_t(actor) - uintptr_t(scene.actors);
    return offset < sizeof scene.actors ? int32_t(offset / sizeof(Actor)) : -1;
}

// A walk over the pairs of a scene that hold one actor, giving their indices
// into the scene's pairs in the order they were stored:
//   for (int32_t p : pairsHolding(s, actor)) ... scene.pairs[p] ...
struct PairWalk {
    const int16_t* next; // the scene's g_pairIndex.next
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
    const PairIndex& index = g_pairIndex[scene];
    int32_t ends = 2 * slot->pairCount;
    return {index.next, ends, index.head[k] < ends ? index.head[k] : -1};
}
