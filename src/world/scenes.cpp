#include "world/scenes.h"

#include "content/images.h"
#include "content/zephyr_outpost_pack.h"

#include <cstring>

static bool hasContent(int32_t scene) {
    return scene >= 0 && scene < SCENE_COUNT;
}

// Appends one actor of the template, standing at its default position.
static void addInitialActor(SceneState& slot, const Template& tmpl) {
    Actor& actor = slot.actors[slot.actorCount++];
    actor.tmpl = &tmpl;
    actor.x = tmpl.x;
    actor.y = tmpl.y;
    actor.angle = 0;
    actor.active = 1;
    attachSprite(&actor, tmpl.sprite);
}

// Empties the actor table and refills it with the scene's initial actors in
// template order.
static void placeInitialActors(int32_t scene) {
    SceneState& slot = STATE.scenes[scene];
    slot.actorCount = 0;
    if (!hasContent(scene)) return;
    const SceneContent& content = SCENES[scene];
    for (int32_t i = 0; i < content.templateCount; i++)
        if (content.templates[i].initial) addInitialActor(slot, content.templates[i]);
}

// Replaces the scene's variables with its one initial variable, if it has one.
static void placeInitialVars(int32_t scene) {
    SceneState& slot = STATE.scenes[scene];
    const SceneContent& content = SCENES[scene];
    slot.varCount = 0;
    if (!content.varName) return;
    Variable& var = slot.vars[slot.varCount++];
    std::strncpy(var.name, content.varName, sizeof var.name - 1);
    var.name[sizeof var.name - 1] = '\0';
    var.value = content.varValue;
}

void initScene(int32_t scene) {
    if (!hasContent(scene)) return;
    placeInitialActors(scene);
    placeInitialVars(scene);
    STATE.scenes[scene].timerCount = 0;
    STATE.scenes[scene].started = 0;
}

void buildScene(int32_t scene) {
    if (scene < 0 || scene >= MAX_SCENES) return;
    STATE.built[scene] = 1;
    placeInitialActors(scene);
}

void attachSprite(Actor* actor, int32_t index) {
    if (index < 0 || index >= IMAGE_COUNT) {
        actor->sprite = -1;
        actor->w = 16;
        actor->h = 16;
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
