#include "world/scenes.h"

#include "content/images.h"
#include "content/zephyr_outpost_pack.h"
#include "world/pairs.h"

#include <cstdlib>
#include <cstring>

// Every scene of the content has its slot in the state: a scene past them
// would be reset into memory that is no slot's.
static_assert(SCENE_COUNT <= MAX_SCENES,
              "SCENES has more scenes than the state keeps (MAX_SCENES)");

// Empties the actor table and refills it with the scene's initial actors in
// template order, each at its template's default position. The pairs held
// the actors that were there before.
static void placeInitialActors(int32_t scene) {
    // Only the count drops: old records stay until placeActor overwrites them, so a pointer kept
    // from before, such as STATE.followTarget, may come to denote another actor.
    STATE.scenes[scene].actorCount = 0;
    clearPairs(scene);
    const SceneContent* content = sceneContent(scene);
    if (!content) return;
    for (int32_t i = 0; i < content->templateCount; i++) {
        const Template& tmpl = content->templates[i];
        if (tmpl.initial) placeActor(scene, tmpl, tmpl.x, tmpl.y);
    }
}

// Replaces the scene's variables with its one initial variable, if it has one.
static void placeInitialVars(int32_t scene, const SceneContent& content) {
    SceneState& slot = STATE.scenes[scene];
    slot.varCount = 0;
    if (!content.varName) return;
    Variable& var = slot.vars[slot.varCount++];
    std::strncpy(var.name, content.varName, sizeof var.name - 1);
    var.name[sizeof var.name - 1] = '\0';
    var.value = content.varValue;
}

void initScene(int32_t scene) {
    const SceneContent* content = sceneContent(scene);
    if (!content) return;
    placeInitialActors(scene);
    placeInitialVars(scene, *content);
    STATE.scenes[scene].timerCount = 0;
    STATE.scenes[scene].started = 0;
}

void buildScene(int32_t scene) {
    if (!sceneSlot(scene)) return;
    STATE.built[scene] = 1;
    placeInitialActors(scene);
}

Actor* placeActor(int32_t scene, const Template& tmpl, float x, float y) {
    SceneState* slot = sceneSlot(scene);
    if (!slot || slot->actorCount >= MAX_ACTORS) return nullptr;
    // Slots of inactive actors are not reused, so they still count towards MAX_ACTORS.
    Actor* actor = &slot->actors[slot->actorCount++];
    actor->tmpl = &tmpl;
    actor->x = x;
    actor->y = y;
    actor->angle = 0;
    actor->active = 1;
    attachSprite(actor, tmpl.sprite);
    return actor;
}

void attachSprite(Actor* actor, int32_t index) {
    if (index < 0 || index >= IMAGE_COUNT) {
        actor->sprite = NO_SPRITE;
        actor->w = NO_IMAGE_SIDE;
        actor->h = NO_IMAGE_SIDE;
        return;
    }
    actor->sprite = index;
    actor->w = IMAGES[index].width;
    actor->h = IMAGES[index].height;
}

int32_t sceneIndexByName(const char* name) {
    for (int32_t i = 0; i < SCENE_COUNT; i++)
        if (std::strcmp(name, SCENES[i].name) == 0) return i;
    return -1;
}

void startWorld(unsigned seed) {
    std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
    // PAIR_INDEX lies outside STATE, and its empty list is -1, not 0: appendEnd would take a
    // leftover head for a list under way and chain to its tail.
    for (int32_t scene = 0; scene < MAX_SCENES; scene++) clearPairs(scene);
    initState();
    std::srand(seed);
    for (int32_t scene = 0; scene < SCENE_COUNT; scene++) initScene(scene);
    // Has to come after initState, which sets currentScene to -1 and clears the built flags.
    STATE.currentScene = SCENE_MENU;
    buildScene(STATE.currentScene);
}
