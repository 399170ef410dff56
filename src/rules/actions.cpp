#include "rules/actions.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/actor_actions.h"
#include "rules/events.h"
#include "rules/phrase.h"
#include "rules/phrase_forms.h"
#include "world/expr.h"
#include "world/scenes.h"
#include "world/vars.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// ---- Camera, variables, timers ----------------------------------------------

// "set camera position x y": the follow target stays and pulls the camera
// back in the next frames.
void setCameraPosition(const char* rest, int32_t, Actor*) {
    float x, y;
    if (std::sscanf(rest, CAMERA_POSITION, &x, &y) != 2) return;
    STATE.camX = x;
    STATE.camY = y;
}

// Whether the text is one variable name and nothing else.
bool isLoneName(const char* text) {
    return isNameStart(*text) && text[nameRunLength(text)] == '\0';
}

// 2^31: the first float too large for an int32_t.
constexpr float INT32_END = 2147483648.0f;

// How many whole numbers "to random lo hi" draws from: (hi - lo) + 1, at
// least 1, also when the float is not a number or too large for an int.
int32_t randomCount(float lo, float hi) {
    float count = (hi - lo) + 1;
    if (!(count >= 1) || count >= INT32_END) return 1;
    return int32_t(count);
}

// "set variable n to random lo hi", "set variable n to <name>",
// "set variable n to <expression>".
void setVariable(const char* rest, int32_t scene, Actor*) {
    char name[NAME_SIZE];
    if (std::sscanf(rest, wordFormat(VARIABLE_NAME), name) != 1) return;
    if (const char* range = splitAt(rest, TO_RANDOM).behind) {
        float lo, hi;
        if (std::sscanf(range, RANDOM_RANGE, &lo, &hi) != 2) return;
        setVar(name, scene, lo + float(std::rand() % randomCount(lo, hi)));
        return;
    }
    const char* value = splitAt(rest, TO).behind;
    if (!value) return;
    while (*value == ' ' || *value == '\t') value++;
    setVar(name, scene, isLoneName(value) ? getVar(value, scene) : evalExprC(value, scene));
}

// "start timer t 500": t runs for 500 ms.
void startTimerCommand(const char* rest, int32_t scene, Actor*) {
    char name[NAME_SIZE];
    float durationMs;
    if (std::sscanf(rest, wordFormat(TIMER_START), name, &durationMs) != 2) return;
    startTimer(name, scene, durationMs);
}

// ---- Scenes -----------------------------------------------------------------
// The rest of the phrase is the whole scene name; anything else names none.

void changeScene(const char* rest, int32_t, Actor*) {
    int32_t scene = sceneIndexByName(rest);
    if (scene < 0) return;
    STATE.currentScene = scene;
    buildScene(scene);
}

// A scene visited before resumes as it was left.
void goToScene(const char* rest, int32_t, Actor*) {
    int32_t scene = sceneIndexByName(rest);
    if (scene < 0) return;
    STATE.currentScene = scene;
    if (STATE.built[scene] != 1) buildScene(scene);
    STATE.textCount = 0;
}

// Whatever follows "restart scene", it restarts the current scene.
void restartScene(const char*, int32_t, Actor*) {
    int32_t scene = STATE.currentScene;
    initScene(scene);
    buildScene(scene);
}

void resetScene(const char* rest, int32_t, Actor*) {
    int32_t scene = sceneIndexByName(rest);
    if (scene < 0) return;
    initScene(scene);
    buildScene(scene);
    STATE.currentScene = scene;
    STATE.textCount = 0;
}

// "remove self": the context actor leaves play and its "actor removed" rules
// run; it keeps its slot.
void removeSelf(const char*, int32_t, Actor* self) {
    if (!self || self->active != 1) return;
    self->active = 0;
    fireActorEvent(self, EVENT_ACTOR_REMOVED);
}

// ---- On-screen texts --------------------------------------------------------

TextItem* findText(const char* name) {
    for (int32_t i = 0; i < STATE.textCount; i++)
        if (std::strcmp(STATE.texts[i].name, name) == 0) return &STATE.texts[i];
    return nullptr;
}

// The item of that name, else a new one at the end of the list (at (0, 0),
// in the default scale), else nullptr when the list is full.
TextItem* findOrAddText(const char* name) {
    if (TextItem* item = findText(name)) return item;
    if (STATE.textCount >= MAX_TEXTS) return nullptr;
    TextItem* item = &STATE.texts[STATE.textCount++];
    std::strcpy(item->name, name);
    item->x = 0;
    item->y = 0;
    item->scale = DEFAULT_TEXT_SCALE;
    return item;
}

// "show text Name at x y scale message": places (or moves) the item and gives
// it the message with its $names filled in.
void showText(const char* rest, int32_t scene, Actor*) {
    Split at = splitAt(rest, TEXT_AT);
    if (!at.behind) return;
    float x, y;
    int32_t scale, consumed = -1;
    if (std::sscanf(at.behind, TEXT_PLACE, &x, &y, &scale, &consumed) != 3) return;
    char name[sizeof(TextItem::name)];
    copyCut(name, sizeof name, rest, at.before);
    char text[sizeof(TextItem::text)];
    substText(text, sizeof text, at.behind + consumed, scene);
    TextItem* item = findOrAddText(name);
    if (!item) return;
    item->x = x;
    item->y = y;
    item->scale = scale;
    std::strcpy(item->text, text);
}

// "set text Name to message": only the message changes.
void setText(const char* rest, int32_t scene, Actor*) {
    Split to = splitAt(rest, TO);
    if (!to.behind) return;
    char name[sizeof(TextItem::name)];
    copyCut(name, sizeof name, rest, to.before);
    char text[sizeof(TextItem::text)];
    substText(text, sizeof text, to.behind, scene);
    TextItem* item = findOrAddText(name);
    if (item) std::strcpy(item->text, text);
}

// "hide text Name": the later items move up, in order.
void hideText(const char* rest, int32_t, Actor*) {
    TextItem* item = findText(rest);
    if (!item) return;
    TextItem* end = STATE.texts + STATE.textCount;
    std::memmove(item, item + 1, size_t(end - item - 1) * sizeof(TextItem));
    STATE.textCount--;
}

void clearTexts(const char*, int32_t, Actor*) {
    STATE.textCount = 0;
}

// ---- The dispatcher ---------------------------------------------------------

struct ActionForm {
    PhraseForm form;
    void (*run)(const char* rest, int32_t scene, Actor* self);
};

using enum FieldKind;
using enum ReadHow;
constexpr PhraseShape MOVE[] = {
    {{{Scan, MOVE_BY, {ActorName, Number, Number}, 3}}, 1},
    {{{Scan, MOVE_TO, {ActorName, Number, Number}, 3}}, 1},
    {{{Scan, MOVE_TO_ACTOR, {ActorName, ActorName}, 2}}, 1},
};
constexpr PhraseShape ROTATE[] = {
    {{{Scan, ROTATE_TO_MOUSE, {ActorName}, 1}}, 1},
    {{{Scan, ROTATE_TO, {ActorName, Number}, 2}}, 1},
    {{{Scan, ROTATE_TO_ACTOR, {ActorName, ActorName}, 2}}, 1},
    {{{Scan, ROTATE_BY, {ActorName, Number}, 2}}, 1},
};
constexpr PhraseShape STEP_SHAPE[] = {{{{Scan, STEP, {ActorName, Number}, 2}}, 1}};
constexpr PhraseShape ONE_ACTOR[] = {{{{Rest, nullptr, {ActorName}, 1}}, 1}};
constexpr PhraseShape CREATE_SHAPE[] = {
    {{{Scan, CREATE_AT, {TemplateName, ActorName}, 2}}, 1},
    {{{Scan, CREATE_XY, {TemplateName, Number, Number}, 3}}, 1},
    {{{Scan, CREATE, {TemplateName}, 1}}, 1},
};
constexpr PhraseShape ONE_TEMPLATE[] = {{{{Rest, nullptr, {TemplateName}, 1}}, 1}};
constexpr PhraseShape CAMERA[] = {{{{Scan, CAMERA_POSITION, {Number, Number}, 2}}, 1}};
constexpr PhraseShape SPRITE_SHAPE[] = {{{{Scan, SPRITE, {TemplateName, ImageName}, 2}}, 1}};
constexpr PhraseShape VARIABLE[] = {
    {{{Before, TO_RANDOM, {VariableSet}, 1}, {Scan, RANDOM_RANGE, {Number, Number}, 2}}, 2},
    {{{Before, TO, {VariableSet}, 1}, {Rest, nullptr, {Expression}, 1}}, 2},
};
constexpr PhraseShape TIMER[] = {{{{Scan, TIMER_START, {TimerStarted, Number}, 2}}, 1}};
constexpr PhraseShape SCENE[] = {{{{Rest, nullptr, {SceneName}, 1}}, 1}};
constexpr PhraseShape ANYTHING[] = {{{{Rest, nullptr, {Ignored}, 1}}, 1}};
constexpr PhraseShape SHOW[] = {{{{Before, TEXT_AT, {TextShown}, 1},
                                  {Scan, TEXT_PLACE, {Number, Number, Integer}, 3},
                                  {Rest, nullptr, {Message}, 1}},
                                 3}};
constexpr PhraseShape SET_TEXT[] = {
    {{{Before, TO, {TextName}, 1}, {Rest, nullptr, {Message}, 1}}, 2}};
constexpr PhraseShape ONE_TEXT[] = {{{{Rest, nullptr, {TextName}, 1}}, 1}};

// A prefix form that acts in any rule list.
constexpr PhraseForm anywhere(const char* text, std::span<const PhraseShape> shapes,
                              const char* example) {
    return {text, PhraseKind::Prefix, Reach::AnyList, shapes, example};
}

// Every entry is tested, in this order, and each that matches runs: the table
// is a chain of tests, not a first match. That at most one command runs for a
// phrase is checked below the table.
constexpr std::array<ActionForm, 21> FORMS = {{
    {anywhere("move actor ", MOVE, "move actor self by 0 -4"), moveActor},
    {anywhere("rotate actor ", ROTATE, "rotate actor self to mouse"), rotateActor},
    {anywhere("step actor ", STEP_SHAPE, "step actor self 6"), stepActor},
    {anywhere("follow actor ", ONE_ACTOR, "follow actor self"), followActor},
    {anywhere("create actor ", CREATE_SHAPE, "create actor Bullet at Gun"), createActor},
    {anywhere("remove actor ", ONE_TEMPLATE, "remove actor Bullet"), removeActor},
    {anywhere("set camera position ", CAMERA, "set camera position 0 0"), setCameraPosition},
    {anywhere("set actor visible ", ONE_TEMPLATE, "set actor visible Finish"), setActorVisible},
    {anywhere("set actor hidden ", ONE_TEMPLATE, "set actor hidden Finish"), setActorHidden},
    {anywhere("set actor sprite ", SPRITE_SHAPE, "set actor sprite Finish enemy"), setActorSprite},
    {anywhere("set variable ", VARIABLE, "set variable enemiesLeft to enemiesLeft - 1"),
     setVariable},
    {anywhere("start timer ", TIMER, "start timer tip 3000"), startTimerCommand},
    {anywhere("change scene ", SCENE, "change scene Win"), changeScene},
    {anywhere("go to scene ", SCENE, "go to scene Win"), goToScene},
    {anywhere("restart scene", ANYTHING, "restart scene"), restartScene},
    {anywhere("reset scene ", SCENE, "reset scene Level"), resetScene},
    {{"remove self", PhraseKind::Whole, Reach::TemplateLists, {}, "remove self"}, removeSelf},
    {anywhere("show text ", SHOW, "show text Hint at 90 110 1 CLICK THE BUTTON TO PLAY"), showText},
    {anywhere("set text ", SET_TEXT, "set text ECount to ENEMIES LEFT: $enemiesLeft"), setText},
    {anywhere("hide text ", ONE_TEXT, "hide text Hint"), hideText},
    {{"clear texts", PhraseKind::Whole, Reach::AnyList, {}, "clear texts"}, clearTexts},
}};

constexpr std::array<PhraseForm, FORMS.size()> DESCRIPTIONS = formsOf(FORMS);

// Whether one phrase can match two entries: one entry's text begins with the
// other's, and the shorter is a prefix, or the two texts are the same.
constexpr bool onePhraseMatchesTwo(std::span<const PhraseForm> forms) {
    for (const PhraseForm& longer : forms)
        for (const PhraseForm& shorter : forms)
            if (&longer != &shorter && longer.text.starts_with(shorter.text) &&
                (shorter.kind == PhraseKind::Prefix || longer.text == shorter.text))
                return true;
    return false;
}
static_assert(!onePhraseMatchesTwo(DESCRIPTIONS),
              "an action's text begins with another's: a phrase would run both commands");

} // namespace

void execActionText(const char* phrase, Actor* actor) {
    if (!phrase) return;
    int32_t scene = STATE.currentScene; // the action scene, fixed for the whole action
    for (const ActionForm& entry : FORMS)
        if (const char* rest = matchPhrase(phrase, entry.form.text, entry.form.kind))
            entry.run(rest, scene, actor);
}

std::span<const PhraseForm> actionForms() {
    return DESCRIPTIONS;
}

void execAction(int32_t rule, Actor* actor) {
    if (rule < 0 || rule >= RULE_COUNT) return;
    execActionText(ACTION_THEN[rule], actor);
}
