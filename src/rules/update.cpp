#include "rules/update.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/events.h"
#include "world/pairs.h"
#include "world/vars.h"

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
void collectPairs(int32_t s) {
    SceneState& scene = STATE.scenes[s];
    clearPairs(s);
    for (int32_t i = 0; i < scene.actorCount && scene.pairCount < MAX_PAIRS; i++) {
        Actor* a = &scene.actors[i];
        if (!takesPart(*a)) continue;
        for (int32_t j = i + 1; j < scene.actorCount && scene.pairCount < MAX_PAIRS; j++) {
            Actor* b = &scene.actors[j];
            if (takesPart(*b) && checkCollision(a, b)) addPair(s, a, b);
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
    float k = STATE.followLerp > 0 ? STATE.followLerp : DEFAULT_FOLLOW_LERP;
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
    const int32_t s = STATE.currentScene;
    SceneState* scene = sceneSlot(s);
    if (!scene) return;
    startScene(s);                         // "scene started", once after a reset
    collectPairs(s);                       // before any rule moves an actor
    countDownTimers(s, dt);                // a timer that runs out fires for the rules below
    fireSceneEvent(s, EVENT_SCENE_UPDATE); // the scene's own rules
    updateActors(*scene);                  // then each active actor's, in slot order
    followCamera();                        // toward where the rules left the target
    clearFrameFlags(*scene);               // fired timers and the click last one update
}

bool checkCollision(const Actor* a, const Actor* b) {
    if (a->active != 1 || b->active != 1) return false;
    return a->x < b->x + float(b->w) && b->x < a->x + float(a->w) && a->y < b->y + float(b->h) &&
           b->y < a->y + float(a->h);
}
