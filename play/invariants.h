// The promises the state keeps between any two steps of the game: every count
// within its capacity, every slot in use filled in, the pointer on the screen,
// every reference inside the state. The soak checks them after every frame and
// the fuzz targets after every input; any test may check them too.
#pragma once

#include "content/images.h"
#include "content/zephyr_outpost_pack.h"
#include "rules/events.h"
#include "world/pairs.h"
#include "world/state.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace invariants {

namespace detail {

// Collects the first broken promise; later checks add nothing once one broke.
// The description names the scene and the slot, when there are any.
struct Report {
    std::string broken;
    bool ok() const { return broken.empty(); }
    bool require(bool holds, const char* what, int32_t scene = -1, int32_t slot = -1) {
        if (holds || !broken.empty()) return holds;
        broken = what;
        if (scene >= 0) broken += ", scene " + std::to_string(scene);
        if (slot >= 0) broken += ", slot " + std::to_string(slot);
        return false;
    }
};

inline bool isFlag(uint8_t value) {
    return value == 0 || value == 1;
}

inline bool terminated(const char* field, size_t size) {
    return std::memchr(field, '\0', size) != nullptr;
}

template <typename Item, size_t N> bool namesUnique(const Item (&items)[N], int32_t count) {
    for (int32_t i = 0; i < count; i++)
        for (int32_t j = i + 1; j < count; j++)
            if (std::strcmp(items[i].name, items[j].name) == 0) return false;
    return true;
}

inline bool templateOfScene(const Template* tmpl, int32_t scene) {
    const SceneContent* content = sceneContent(scene);
    return content && tmpl >= content->templates &&
           tmpl < content->templates + content->templateCount;
}

// The box an actor's sprite gives it: the image's size, or 16 x 16 without one.
inline bool spriteMatchesBox(const Actor& actor) {
    if (actor.sprite == NO_SPRITE) return actor.w == NO_IMAGE_SIDE && actor.h == NO_IMAGE_SIDE;
    if (actor.sprite < 0 || actor.sprite >= IMAGE_COUNT) return false;
    return actor.w == IMAGES[actor.sprite].width && actor.h == IMAGES[actor.sprite].height;
}

// A reference to an actor slot of some scene, at a slot's start.
inline bool isActorSlot(const Actor* actor) {
    for (int32_t s = 0; s < MAX_SCENES; s++) {
        const Actor* first = STATE.scenes[s].actors;
        if (actor >= first && actor < first + MAX_ACTORS) return true;
    }
    return false;
}

inline bool isSlotOf(const Actor* actor, const SceneState& scene) {
    return actor >= scene.actors && actor < scene.actors + MAX_ACTORS;
}

inline void checkActors(Report& r, int32_t s, const SceneState& scene) {
    for (int32_t i = 0; i < scene.actorCount && r.ok(); i++) {
        const Actor& actor = scene.actors[i];
        if (!r.require(actor.tmpl != nullptr, "an actor slot in use without a template", s, i))
            return;
        r.require(templateOfScene(actor.tmpl, s), "an actor of another scene's template", s, i);
        r.require(isFlag(actor.active), "an actor's active is not a flag", s, i);
        r.require(spriteMatchesBox(actor), "an actor's box does not fit its sprite", s, i);
    }
}

// What the world's index says of each actor slot: exactly the pairs that
// hold it, in the order they were stored.
inline void checkPairIndex(Report& r, int32_t s, const SceneState& scene) {
    int32_t holding[MAX_ACTORS] = {};
    for (int32_t i = 0; i < scene.pairCount; i++) {
        holding[scene.pairs[i].first - scene.actors]++;
        holding[scene.pairs[i].second - scene.actors]++;
    }
    for (int32_t k = 0; k < MAX_ACTORS && r.ok(); k++) {
        const Actor* actor = &scene.actors[k];
        int32_t listed = 0, last = -1;
        for (int32_t p : pairsHolding(s, actor)) {
            if (++listed > holding[k]) break;
            const CollisionPair& pair = scene.pairs[p];
            r.require(p > last && (pair.first == actor || pair.second == actor),
                      "the pair index lists a pair that does not hold the actor", s, k);
            last = p;
        }
        r.require(listed == holding[k], "the pair index misses a pair of the actor", s, k);
    }
}

inline void checkPairs(Report& r, int32_t s, const SceneState& scene) {
    for (int32_t i = 0; i < scene.pairCount && r.ok(); i++) {
        const CollisionPair& pair = scene.pairs[i];
        r.require(isSlotOf(pair.first, scene) && isSlotOf(pair.second, scene),
                  "a collision pair refers outside its scene's actors", s, i);
        r.require(pair.first < pair.second, "a collision pair's lower slot is not first", s, i);
    }
    if (r.ok()) checkPairIndex(r, s, scene);
}

inline void checkVariables(Report& r, int32_t s, const Variable* vars, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        r.require(terminated(vars[i].name, sizeof vars[i].name),
                  "a variable's name runs past its field", s, i);
}

inline void checkTimers(Report& r, int32_t s, const SceneState& scene) {
    for (int32_t i = 0; i < scene.timerCount; i++) {
        const Timer& timer = scene.timers[i];
        r.require(terminated(timer.name, sizeof timer.name), "a timer's name runs past", s, i);
        r.require(isFlag(timer.fired), "a timer's fired is not a flag", s, i);
    }
    r.require(namesUnique(scene.timers, scene.timerCount), "two timers of one name", s);
}

// Scenes 4 and up have no content, and nothing ever writes to their slots.
inline bool untouched(const SceneState& scene) {
    static const SceneState ZERO{};
    return std::memcmp(&scene, &ZERO, sizeof scene) == 0;
}

inline void checkScene(Report& r, int32_t s) {
    const SceneState& scene = STATE.scenes[s];
    if (s >= SCENE_COUNT) {
        r.require(untouched(scene), "a scene without content is not empty", s);
        return;
    }
    bool counted =
        r.require(scene.varCount >= 0 && scene.varCount <= MAX_VARS, "varCount out of range", s) &&
        r.require(scene.timerCount >= 0 && scene.timerCount <= MAX_TIMERS,
                  "timerCount out of range", s) &&
        r.require(scene.actorCount >= 0 && scene.actorCount <= MAX_ACTORS,
                  "actorCount out of range", s) &&
        r.require(scene.pairCount >= 0 && scene.pairCount <= MAX_PAIRS, "pairCount out of range",
                  s);
    if (!counted) return;
    r.require(isFlag(scene.started), "started is not a flag", s);
    checkVariables(r, s, scene.vars, scene.varCount);
    checkTimers(r, s, scene);
    checkActors(r, s, scene);
    checkPairs(r, s, scene);
}

inline void checkTexts(Report& r) {
    if (!r.require(STATE.textCount >= 0 && STATE.textCount <= MAX_TEXTS, "textCount out of range"))
        return;
    for (int32_t i = 0; i < STATE.textCount; i++) {
        const TextItem& item = STATE.texts[i];
        r.require(terminated(item.name, sizeof item.name), "a text's name runs past", -1, i);
        r.require(terminated(item.text, sizeof item.text), "a text's text runs past", -1, i);
    }
    r.require(namesUnique(STATE.texts, STATE.textCount), "two texts of one name");
}

inline void checkGlobals(Report& r) {
    if (!r.require(STATE.globalVarCount >= 0 && STATE.globalVarCount <= MAX_VARS,
                   "globalVarCount out of range"))
        return;
    checkVariables(r, -1, STATE.globalVars, STATE.globalVarCount);
    r.require(namesUnique(STATE.globalVars, STATE.globalVarCount), "two globals of one name");
}

inline void checkInput(Report& r) {
    r.require(STATE.pointerX >= 0 && STATE.pointerX < STATE.fbWidth, "pointerX off the screen");
    r.require(STATE.pointerY >= 0 && STATE.pointerY < STATE.fbHeight, "pointerY off the screen");
    r.require(isFlag(STATE.running), "running is not a flag");
    r.require(isFlag(STATE.clicked), "clicked is not a flag");
    for (int32_t k = 0; k < 256; k++) r.require(isFlag(STATE.keys[k]), "a key flag is not a flag");
    for (int32_t k = 'a'; k <= 'z'; k++)
        r.require(STATE.keys[k] == 0, "a key flag set under a lower-case letter");
}

} // namespace detail

// The first promise the state breaks right now, described; empty when every
// one holds. Meant for the moments between frames, inputs and actions, when
// no event walk is under way.
inline std::string brokenInvariant() {
    using namespace detail;
    Report r;
    r.require(STATE.fbWidth == SCREEN_WIDTH && STATE.fbHeight == SCREEN_HEIGHT,
              "the screen size changed");
    r.require(STATE.currentScene >= -1 && STATE.currentScene < SCENE_COUNT,
              "currentScene is no scene of the game");
    r.require(g_eventDepth == 0, "an event walk is still counted as under way");
    r.require(STATE.followTarget == nullptr || isActorSlot(STATE.followTarget),
              "followTarget is not an actor slot");
    for (int32_t s = 0; s < MAX_SCENES; s++)
        r.require(isFlag(STATE.built[s]), "built not a flag", s);
    detail::checkInput(r);
    detail::checkGlobals(r);
    detail::checkTexts(r);
    for (int32_t s = 0; s < MAX_SCENES && r.ok(); s++) detail::checkScene(r, s);
    return r.broken;
}

} // namespace invariants
