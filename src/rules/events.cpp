#include "rules/events.h"

#include "content/zephyr_outpost_pack.h"
#include "rules/actions.h"
#include "rules/conditions.h"

int32_t g_eventDepth = 0;

void processActions(const int32_t* list, int32_t count, const char* event, Actor* actor) {
    for (int32_t i = 0; i < count; i++) {
        int32_t rule = list[i];
        if (rule < 0 || rule >= RULE_COUNT || ACTION_ENABLED[rule] != 1) continue;
        if (evalCond(rule, event, actor)) execAction(rule, actor);
    }
}

// Each walk counts itself in g_eventDepth while it runs, so a rule set whose
// created or removed actors create or remove further actors stops after
// MAX_EVENT_DEPTH levels instead of exhausting the stack.
void fireActorEvent(Actor* actor, const char* event) {
    if (!actor || !actor->tmpl) return;
    const RuleList* rules = templateActions(actor->tmpl);
    if (!rules || g_eventDepth >= MAX_EVENT_DEPTH) return;
    g_eventDepth++;
    processActions(rules->rules, rules->count, event, actor);
    g_eventDepth--;
}

void fireSceneEvent(int32_t scene, const char* event) {
    const SceneContent* content = sceneContent(scene);
    if (content) processActions(content->actions.rules, content->actions.count, event, nullptr);
}
