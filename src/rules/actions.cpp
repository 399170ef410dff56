#include "rules/actions.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/actor_actions.h"
#include "rules/events.h"
#include "rules/phrase.h"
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
    if (std::sscanf(rest, "%f %f", &x, &y) != 2) return;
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
    if (std::sscanf(rest, wordFormat("%63s"), name) != 1) return;
    if (const char* range = splitAt(rest, " to random ").behind) {
        float lo, hi;
        if (std::sscanf(range, "%f %f", &lo, &hi) != 2) return;
        setVar(name, scene, lo + float(std::rand() % randomCount(lo, hi)));
        return;
    }
    const char* value = splitAt(rest, " to ").behind;
    if (!value) return;
    while (*value == ' ' || *value == '\t') value++;
    setVar(name, scene, isLoneName(value) ? getVar(value, scene) : evalExprC(value, scene));
}

// "start timer t 500": t runs for 500 ms.
void startTimerCommand(const char* rest, int32_t scene, Actor*) {
    char name[NAME_SIZE];
    float durationMs;
    if (std::sscanf(rest, wordFormat("%63s %f"), name, &durationMs) != 2) return;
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
    Split at = splitAt(rest, " at ");
    if (!at.behind) return;
    float x, y;
    int32_t scale, consumed = -1;
    if (std::sscanf(at.behind, "%f %f %d %n", &x, &y, &scale, &consumed) != 3) return;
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
    Split to = splitAt(rest, " to ");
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
    std::string_view text;
    PhraseKind kind;
    void (*run)(const char* rest, int32_t scene, Actor* self);
};

// Every entry is tested, in this order; no entry's text begins with another's,
// so at most one command runs for a phrase.
constexpr std::array<ActionForm, 21> FORMS = {{
    {"move actor ", PhraseKind::Prefix, moveActor},
    {"rotate actor ", PhraseKind::Prefix, rotateActor},
    {"step actor ", PhraseKind::Prefix, stepActor},
    {"follow actor ", PhraseKind::Prefix, followActor},
    {"create actor ", PhraseKind::Prefix, createActor},
    {"remove actor ", PhraseKind::Prefix, removeActor},
    {"set camera position ", PhraseKind::Prefix, setCameraPosition},
    {"set actor visible ", PhraseKind::Prefix, setActorVisible},
    {"set actor hidden ", PhraseKind::Prefix, setActorHidden},
    {"set actor sprite ", PhraseKind::Prefix, setActorSprite},
    {"set variable ", PhraseKind::Prefix, setVariable},
    {"start timer ", PhraseKind::Prefix, startTimerCommand},
    {"change scene ", PhraseKind::Prefix, changeScene},
    {"go to scene ", PhraseKind::Prefix, goToScene},
    {"restart scene", PhraseKind::Prefix, restartScene},
    {"reset scene ", PhraseKind::Prefix, resetScene},
    {"remove self", PhraseKind::Whole, removeSelf},
    {"show text ", PhraseKind::Prefix, showText},
    {"set text ", PhraseKind::Prefix, setText},
    {"hide text ", PhraseKind::Prefix, hideText},
    {"clear texts", PhraseKind::Whole, clearTexts},
}};

} // namespace

void execActionText(const char* phrase, Actor* actor) {
    if (!phrase) return;
    int32_t scene = STATE.currentScene; // the action scene, fixed for the whole action
    for (const ActionForm& form : FORMS)
        if (const char* rest = matchPhrase(phrase, form.text, form.kind))
            form.run(rest, scene, actor);
}

void execAction(int32_t rule, Actor* actor) {
    if (rule < 0 || rule >= RULE_COUNT) return;
    execActionText(ACTION_THEN[rule], actor);
}
