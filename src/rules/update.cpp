#include "rules/update.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/events.h"

#include <algorithm>
#include <functional>

namespace {

// "scene started" reaches the scene's rules once after each reset.
void startScene(int32_t s) {
    if (STATE.scenes[s].started == 1) return;
    STATE.scenes[s].started = 1;
    fireSceneEvent(s, EVENT_SCENE_STARTED);
}

bool takesPart(const Actor& a) {
    return a.active == 1 && a.tmpl && a.tmpl->collides == 1;
}

// Every overlapping pair of colliding actors, (lower slot, higher slot), in
// (i, j) order, up to MAX_PAIRS.
void collectPairs(SceneState& scene) {
    scene.pairCount = 0;
    for (int32_t i = 0; i < scene.actorCount && scene.pairCount < MAX_PAIRS; i++) {
        Actor* a = &scene.actors[i];
        if (!takesPart(*a)) continue;
        for (int32_t j = i + 1; j < scene.actorCount && scene.pairCount < MAX_PAIRS; j++) {
            Actor* b = &scene.actors[j];
            if (takesPart(*b) && checkCollision(a, b)) scene.pairs[scene.pairCount++] = {a, b};
        }
    }
}

// Which of the pairs each actor slot is in, for the rules of the update under
// way: a full level holds 1024 pairs, and each of its bullets asks five times
// a frame whether it is in one with an enemy. Built right after the pairs are
// collected and dropped once the actors have had their turn; nothing writes
// the pairs in between. Slot k's pairs are entries[start[k] .. start[k + 1]).
struct PairIndex {
    int32_t scene = -1; // the scene whose update is running its rules, or -1
    int32_t start[MAX_ACTORS + 1];
    int16_t entries[2 * MAX_PAIRS];
};

PairIndex PAIR_INDEX;

// The actor's slot in the scene's table, or -1 for an actor of another table.
int32_t slotOf(const SceneState& scene, const Actor* actor) {
    std::less<const Actor*> before;
    if (before(actor, scene.actors) || !before(actor, scene.actors + MAX_ACTORS)) return -1;
    return int32_t(actor - scene.actors);
}

void indexPairs(int32_t s) {
    const SceneState& scene = STATE.scenes[s];
    int32_t* start = PAIR_INDEX.start;
    std::fill(start, start + MAX_ACTORS + 1, 0);
    for (int32_t i = 0; i < scene.pairCount; i++) {
        start[slotOf(scene, scene.pairs[i].first) + 1]++;
        start[slotOf(scene, scene.pairs[i].second) + 1]++;
    }
    for (int32_t k = 0; k < MAX_ACTORS; k++) start[k + 1] += start[k];
    int32_t filled[MAX_ACTORS];
    std::copy(start, start + MAX_ACTORS, filled);
    for (int32_t i = 0; i < scene.pairCount; i++) {
        PAIR_INDEX.entries[filled[slotOf(scene, scene.pairs[i].first)]++] = int16_t(i);
        PAIR_INDEX.entries[filled[slotOf(scene, scene.pairs[i].second)]++] = int16_t(i);
    }
    PAIR_INDEX.scene = s;
}

// A running timer that reaches 0 stops there and fires for this update.
void countDownTimers(SceneState& scene, float dt) {
    for (int32_t j = 0; j < scene.timerCount; j++) {
        Timer& t = scene.timers[j];
        if (!(t.remaining > 0)) continue;
        t.remaining -= dt;
        if (t.remaining <= 0) {
            t.remaining = 0;
            t.fired = 1;
        }
    }
}

// The count is read again before every step: actors that the rules create
// get their turn in the same pass, and ones they remove are skipped.
void updateActors(SceneState& scene) {
    for (int32_t j = 0; j < scene.actorCount; j++)
        if (scene.actors[j].active == 1) fireActorEvent(&scene.actors[j], EVENT_SCENE_UPDATE);
}

// The camera covers a share of the way to where it should stand for the
// target, whatever scene the target's slot belongs to.
void followCamera() {
    const Actor* target = STATE.followTarget;
    if (!target) return;
    float k = STATE.followLerp > 0 ? STATE.followLerp : 0.1f;
    STATE.camX = (STATE.followOffsetX + (target->x - STATE.camX)) * k + STATE.camX;
    STATE.camY = (STATE.followOffsetY + (target->y - STATE.camY)) * k + STATE.camY;
}

void clearFrameFlags(SceneState& scene) {
    for (int32_t j = 0; j < scene.timerCount; j++) scene.timers[j].fired = 0;
    STATE.clicked = 0;
}

} // namespace

// The scene current at the start is the one updated to the end, even when a
// rule moves the game to another scene; that one starts in the next frame.
void update(float dt) {
    int32_t s = STATE.currentScene;
    if (s < 0 || s >= MAX_SCENES) return;
    SceneState& scene = STATE.scenes[s];
    startScene(s);
    collectPairs(scene);
    indexPairs(s);
    countDownTimers(scene, dt);
    fireSceneEvent(s, EVENT_SCENE_UPDATE);
    updateActors(scene);
    PAIR_INDEX.scene = -1;
    followCamera();
    clearFrameFlags(scene);
}

bool checkCollision(const Actor* a, const Actor* b) {
    if (a->active != 1 || b->active != 1) return false;
    return a->x < b->x + float(b->w) && b->x < a->x + float(a->w) && a->y < b->y + float(b->h) &&
           b->y < a->y + float(a->h);
}

std::optional<std::span<const int16_t>> pairsHolding(const Actor* actor) {
    int32_t s = PAIR_INDEX.scene;
    if (s < 0 || s != STATE.currentScene) return std::nullopt;
    int32_t k = slotOf(STATE.scenes[s], actor);
    if (k < 0) return std::span<const int16_t>();
    const int16_t* first = PAIR_INDEX.entries + PAIR_INDEX.start[k];
    return std::span<const int16_t>(first, size_t(PAIR_INDEX.start[k + 1] - PAIR_INDEX.start[k]));
}
