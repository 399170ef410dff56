#include "rules/actor_actions.h"

#include "content/images.h"
#include "content/zephyr_outpost_pack.h"
#include "rules/events.h"
#include "rules/phrase.h"
#include "rules/phrase_forms.h"
#include "world/expr.h"
#include "world/scenes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float DEGREES = 0.017453292f; // radians per degree

bool isSelf(const char* word, const Actor* self) {
    return self && ciEq(word, "self") == 0;
}

// The actors a command changes: "self" (any case) is the context actor alone,
// active or not; any other word is every active actor of the scene that bears
// the template name, in slot order.
template <typename Change>
void forEachTarget(const char* word, int32_t scene, Actor* self, Change change) {
    if (isSelf(word, self)) {
        change(*self);
        return;
    }
    SceneState* slot = sceneSlot(scene);
    if (!slot) return;
    for (int32_t i = 0; i < slot->actorCount; i++)
        if (slot->actors[i].active == 1 && isNamed(slot->actors[i], word)) change(slot->actors[i]);
}

// The first active actor of the scene that bears the template name.
Actor* firstActive(const char* name, int32_t scene) {
    SceneState* slot = sceneSlot(scene);
    if (!slot) return nullptr;
    for (int32_t i = 0; i < slot->actorCount; i++)
        if (slot->actors[i].active == 1 && isNamed(slot->actors[i], name)) return &slot->actors[i];
    return nullptr;
}

// The one actor whose position a command reads: "self" (any case) is the
// context actor, anything else the first active actor of that template.
Actor* sourceActor(const char* word, int32_t scene, Actor* self) {
    return isSelf(word, self) ? self : firstActive(word, scene);
}

// The scene's template of that name: what "create actor" can create there.
const Template* creatableTemplate(const char* name, int32_t scene) {
    const SceneContent* content = sceneContent(scene);
    for (int32_t i = 0; content && i < content->templateCount; i++)
        if (std::strcmp(content->templates[i].name, name) == 0) return &content->templates[i];
    return nullptr;
}

float angleToward(const Actor& a, float px, float py) {
    return atan2f(py - a.y, px - a.x);
}

// Whether a format ending in %n consumed the whole text.
bool endsAt(const char* text, int32_t consumed) {
    return consumed >= 0 && text[consumed] == '\0';
}

// Changes the `active` flag of every actor of the scene bearing the name,
// active or not; no event is fired.
void setActive(const char* name, int32_t scene, uint8_t active) {
    SceneState* slot = sceneSlot(scene);
    if (!slot) return;
    for (int32_t i = 0; i < slot->actorCount; i++)
        if (isNamed(slot->actors[i], name)) slot->actors[i].active = active;
}

int32_t imageIndex(const char* name) {
    for (int32_t i = 0; i < IMAGE_COUNT; i++)
        if (std::strcmp(IMAGES[i].name, name) == 0) return i;
    return -1;
}

// The default position of the scene's template of that name.
bool defaultPosition(const char* name, int32_t scene, float& x, float& y) {
    const Template* tmpl = creatableTemplate(name, scene);
    if (!tmpl) return false;
    x = tmpl->x, y = tmpl->y;
    return true;
}

// The position a place word names: that of an actor found by the source
// lookup, else the default of the scene's template of that name.
bool positionOf(const char* place, int32_t scene, Actor* self, float& x, float& y) {
    const Actor* from = sourceActor(place, scene, self);
    if (!from) return defaultPosition(place, scene, x, y);
    x = from->x, y = from->y;
    return true;
}

// Reads the template word of "create actor" and where the new actor goes, by
// the first of the three forms that reads: "T at W", "T x y" or "T" alone
// (the template's default). False when there is no position.
bool placement(const char* rest, int32_t scene, Actor* self, char* name, float& x, float& y) {
    char place[NAME_SIZE];
    float px, py;
    if (std::sscanf(rest, wordFormat(CREATE_AT), name, place) == 2)
        return positionOf(place, scene, self, x, y);
    if (std::sscanf(rest, wordFormat(CREATE_XY), name, &px, &py) == 3) {
        x = px, y = py;
        return true;
    }
    return std::sscanf(rest, wordFormat(CREATE), name) == 1 && defaultPosition(name, scene, x, y);
}

} // namespace

// "move actor T by dx dy", "move actor T to x y", "move actor T to actor S".
void moveActor(const char* rest, int32_t scene, Actor* self) {
    char word[NAME_SIZE], from[NAME_SIZE];
    float a = 0, b = 0;
    if (std::sscanf(rest, wordFormat(MOVE_BY), word, &a, &b) == 3)
        forEachTarget(word, scene, self, [&](Actor& t) { t.x += a, t.y += b; });
    if (std::sscanf(rest, wordFormat(MOVE_TO), word, &a, &b) == 3)
        forEachTarget(word, scene, self, [&](Actor& t) { t.x = a, t.y = b; });
    if (std::sscanf(rest, wordFormat(MOVE_TO_ACTOR), word, from) == 2) {
        const Actor* src = sourceActor(from, scene, self);
        if (!src) return;
        float x = src->x, y = src->y;
        forEachTarget(word, scene, self, [&](Actor& t) { t.x = x, t.y = y; });
    }
}

// "rotate actor T to mouse", "... to <degrees>", "... to actor S",
// "... by <degrees>": the first form that reads decides.
void rotateActor(const char* rest, int32_t scene, Actor* self) {
    char word[NAME_SIZE], from[NAME_SIZE];
    float a = 0;
    int32_t n = -1;
    if (std::sscanf(rest, wordFormat(ROTATE_TO_MOUSE), word, &n) == 1 && endsAt(rest, n)) {
        float px = STATE.camX + float(STATE.pointerX), py = STATE.camY + float(STATE.pointerY);
        forEachTarget(word, scene, self, [&](Actor& t) { t.angle = angleToward(t, px, py); });
        return;
    }
    n = -1;
    if (std::sscanf(rest, wordFormat(ROTATE_TO), word, &a, &n) == 2 && endsAt(rest, n)) {
        forEachTarget(word, scene, self, [&](Actor& t) { t.angle = a * DEGREES; });
        return;
    }
    if (std::sscanf(rest, wordFormat(ROTATE_TO_ACTOR), word, from) == 2) {
        const Actor* src = sourceActor(from, scene, self);
        if (!src) return;
        float px = src->x, py = src->y;
        forEachTarget(word, scene, self, [&](Actor& t) { t.angle = angleToward(t, px, py); });
        return;
    }
    n = -1;
    if (std::sscanf(rest, wordFormat(ROTATE_BY), word, &a, &n) == 2 && endsAt(rest, n))
        forEachTarget(word, scene, self, [&](Actor& t) { t.angle += a * DEGREES; });
}

// "step actor T d": d pixels along each target's heading.
void stepActor(const char* rest, int32_t scene, Actor* self) {
    char word[NAME_SIZE];
    float d;
    if (std::sscanf(rest, wordFormat(STEP), word, &d) != 2) return;
    forEachTarget(word, scene, self, [&](Actor& t) {
        t.x = t.x + cosf(t.angle) * d;
        t.y = t.y + sinf(t.angle) * d;
    });
}

// "follow actor self" (exactly, case-sensitive) or "follow actor <template>":
// the camera keeps the target's top-left corner in the middle of the screen.
void followActor(const char* rest, int32_t scene, Actor* self) {
    Actor* target = self && std::strcmp(rest, "self") == 0 ? self : firstActive(rest, scene);
    if (!target) return;
    STATE.followTarget = target;
    STATE.followOffsetX = -SCREEN_HALF_WIDTH;
    STATE.followOffsetY = -SCREEN_HALF_HEIGHT;
}

// "create actor T at W", "create actor T x y", "create actor T": appends an
// actor of the scene's template T and runs its "actor created" rules. A full
// actor table creates nothing.
void createActor(const char* rest, int32_t scene, Actor* self) {
    char name[NAME_SIZE];
    float x = 0, y = 0;
    if (!placement(rest, scene, self, name, x, y)) return;
    const Template* tmpl = creatableTemplate(name, scene);
    Actor* actor = tmpl ? placeActor(scene, *tmpl, x, y) : nullptr;
    if (actor) fireActorEvent(actor, EVENT_ACTOR_CREATED);
}

// "remove actor T": every active actor of the template, each followed at once
// by its "actor removed" rules. The count is read again at every slot, so
// actors those rules create are visited too.
void removeActor(const char* rest, int32_t scene, Actor*) {
    SceneState* slot = sceneSlot(scene);
    if (!slot) return;
    for (int32_t i = 0; i < slot->actorCount; i++) {
        Actor* actor = &slot->actors[i];
        if (actor->active != 1 || !isNamed(*actor, rest)) continue;
        actor->active = 0;
        fireActorEvent(actor, EVENT_ACTOR_REMOVED);
    }
}

void setActorVisible(const char* rest, int32_t scene, Actor*) {
    setActive(rest, scene, 1);
}

void setActorHidden(const char* rest, int32_t scene, Actor*) {
    setActive(rest, scene, 0);
}

// "set actor sprite T image": by the image's exact name; an unknown name
// changes nothing.
void setActorSprite(const char* rest, int32_t scene, Actor*) {
    char name[NAME_SIZE], image[NAME_SIZE];
    SceneState* slot = sceneSlot(scene);
    if (!slot || std::sscanf(rest, wordFormat(SPRITE), name, image) != 2) return;
    int32_t index = imageIndex(image);
    if (index < 0) return;
    for (int32_t i = 0; i < slot->actorCount; i++)
        if (isNamed(slot->actors[i], name)) attachSprite(&slot->actors[i], index);
}
