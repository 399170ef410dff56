#include "rules/conditions.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/event_names.h"
#include "rules/phrase.h"
#include "rules/phrase_forms.h"
#include "world/pairs.h"
#include "world/vars.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// What a condition sees: the event being dispatched and its context actor.
struct Dispatch {
    const char* event;
    const Actor* actor;
};

bool isEvent(const Dispatch& d, const char* name) {
    return d.event && std::strcmp(d.event, name) == 0;
}

bool onSceneUpdate(const char*, const Dispatch& d) {
    return isEvent(d, EVENT_SCENE_UPDATE);
}
bool onSceneStarted(const char*, const Dispatch& d) {
    return isEvent(d, EVENT_SCENE_STARTED);
}
bool onActorCreated(const char*, const Dispatch& d) {
    return isEvent(d, EVENT_ACTOR_CREATED);
}
bool onActorRemoved(const char*, const Dispatch& d) {
    return isEvent(d, EVENT_ACTOR_REMOVED);
}
bool never(const char*, const Dispatch&) {
    return false;
}

// "key down w": only the first byte of the key word counts, letters under
// their upper-case byte, so "key down ArrowUp" tests the A key.
bool keyDown(const char* rest, const Dispatch&) {
    return STATE.keys[keyFlagIndex(uint8_t(rest[0]))] != 0;
}

bool compare(const char* op, float v, float n) {
    if (std::strcmp(op, "==") == 0) return v == n;
    if (std::strcmp(op, "!=") == 0) return v != n;
    if (std::strcmp(op, ">") == 0) return v > n;
    if (std::strcmp(op, "<") == 0) return v < n;
    if (std::strcmp(op, ">=") == 0) return v >= n;
    if (std::strcmp(op, "<=") == 0) return v <= n;
    return false;
}

// "variable enemiesLeft == 0": the variable on the left, a number on the right.
bool variableCompares(const char* rest, const Dispatch&) {
    char name[NAME_SIZE], op[OPERATOR_SIZE];
    float number;
    if (std::sscanf(rest, wordFormat(VARIABLE_COMPARES), name, op, &number) != 3) return false;
    return compare(op, getVar(name, STATE.currentScene), number);
}

// "timer t fires": the named timer of the current scene ran out this frame.
bool timerFires(const char* rest, const Dispatch&) {
    Split fires = splitAt(rest, TIMER_FIRES);
    const SceneState* scene = sceneSlot(STATE.currentScene);
    if (!fires.behind || !scene) return false;
    char name[NAME_SIZE];
    copyCut(name, sizeof name, rest, fires.before);
    for (int32_t i = 0; i < scene->timerCount; i++)
        if (std::strcmp(scene->timers[i].name, name) == 0) return scene->timers[i].fired != 0;
    return false;
}

// "collision with Enemy1": the context actor is in one of this update's pairs
// together with an actor of that template (its own template counts too).
bool collidesWith(const char* name, const Dispatch& d) {
    if (isEvent(d, EVENT_ACTOR_CREATED) || isEvent(d, EVENT_ACTOR_REMOVED)) return false;
    const SceneState* scene = sceneSlot(STATE.currentScene);
    if (!d.actor || !scene) return false;
    for (int32_t p : pairsHolding(STATE.currentScene, d.actor))
        if (isNamed(*scene->pairs[p].first, name) || isNamed(*scene->pairs[p].second, name))
            return true;
    return false;
}

// "mouse clicked on Start": this frame's click, in world pixels, lies inside
// (edges included) the box of an active actor of that template.
bool clickedOn(const char* name, const Dispatch&) {
    const SceneState* scene = sceneSlot(STATE.currentScene);
    if (!STATE.clicked || !scene) return false;
    float px = STATE.camX + float(STATE.pointerX);
    float py = STATE.camY + float(STATE.pointerY);
    for (int32_t i = 0; i < scene->actorCount; i++) {
        const Actor& a = scene->actors[i];
        if (a.active != 1 || !isNamed(a, name)) continue;
        if (a.x <= px && px <= a.x + float(a.w) && a.y <= py && py <= a.y + float(a.h)) return true;
    }
    return false;
}

bool clicked(const char*, const Dispatch&) {
    return STATE.clicked != 0;
}

struct ConditionForm {
    PhraseForm form;
    bool (*holds)(const char* rest, const Dispatch& d);
};

using enum FieldKind;
using enum ReadHow;
constexpr PhraseShape KEY[] = {{{{Rest, nullptr, {Key}, 1}}, 1}};
constexpr PhraseShape COMPARISON[] = {
    {{{Scan, VARIABLE_COMPARES, {VariableRead, Operator, Number}, 3}}, 1}};
constexpr PhraseShape TIMER[] = {{{{Before, TIMER_FIRES, {TimerTested}, 1}}, 1}};
constexpr PhraseShape TEMPLATE[] = {{{{Rest, nullptr, {TemplateName}, 1}}, 1}};

// A whole-phrase form is its own example.
constexpr PhraseForm whole(const char* text, Reach reach) {
    return {text, PhraseKind::Whole, reach, {}, text};
}

// Tried in this order; the first form that matches decides.
constexpr std::array<ConditionForm, 13> FORMS = {{
    {whole("scene update", Reach::AnyList), onSceneUpdate},
    {whole("every frame", Reach::AnyList), onSceneUpdate},
    {whole("scene started", Reach::SceneLists), onSceneStarted},
    {whole("actor created", Reach::TemplateLists), onActorCreated},
    {whole("actor removed", Reach::TemplateLists), onActorRemoved},
    {{"key down ", PhraseKind::Prefix, Reach::AnyList, KEY, "key down w"}, keyDown},
    {{"key pressed ", PhraseKind::Prefix, Reach::Never, KEY, "key pressed w"}, never},
    {{"key released ", PhraseKind::Prefix, Reach::Never, KEY, "key released w"}, never},
    {{"variable ", PhraseKind::Prefix, Reach::AnyList, COMPARISON, "variable enemiesLeft == 0"},
     variableCompares},
    {{"timer ", PhraseKind::Prefix, Reach::AnyList, TIMER, "timer tip fires"}, timerFires},
    {{"collision with ", PhraseKind::Prefix, Reach::TemplateLists, TEMPLATE,
      "collision with Enemy1"},
     collidesWith},
    {{"mouse clicked on ", PhraseKind::Prefix, Reach::AnyList, TEMPLATE, "mouse clicked on Start"},
     clickedOn},
    {whole("mouse clicked", Reach::AnyList), clicked},
}};

constexpr std::array<PhraseForm, FORMS.size()> DESCRIPTIONS = formsOf(FORMS);

} // namespace

bool evalCondText(const char* phrase, const char* event, const Actor* actor) {
    if (!phrase) return false;
    for (const ConditionForm& entry : FORMS)
        if (const char* rest = matchPhrase(phrase, entry.form.text, entry.form.kind))
            return entry.holds(rest, Dispatch{event, actor});
    return false;
}

std::span<const PhraseForm> conditionForms() {
    return DESCRIPTIONS;
}

bool evalCond(int32_t rule, const char* event, const Actor* actor) {
    if (rule < 0 || rule >= RULE_COUNT) return false;
    return evalCondText(ACTION_WHEN[rule], event, actor);
}
