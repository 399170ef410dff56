// A game of the test's own, in place of Zephyr Outpost's tables: the game's
// rules never watch a timer, these do. Scene 0 ("Watch") has one actor, the
// Watcher; the scene's own rule and the Watcher's each count, in a variable of
// its own, the updates in which timer t fires.
#include "content/images.h"
#include "content/zephyr_outpost_pack.h"

#include <iterator>

const char* const ACTION_WHEN[RULE_COUNT] = {
    /* 0 */ "timer t fires",
    /* 1 */ "timer t fires",
};

const char* const ACTION_THEN[RULE_COUNT] = {
    /* 0 */ "set variable sceneSaw to sceneSaw + 1",
    /* 1 */ "set variable watcherSaw to watcherSaw + 1",
};

// The rules past the two above are empty and never run.
const uint8_t ACTION_ENABLED[RULE_COUNT] = {1, 1};

namespace {

constexpr int32_t SCENE_RULE[] = {0};
constexpr int32_t WATCHER_RULE[] = {1};

} // namespace

const Template S0_TEMPLATES[] = {
    {"Watcher", 0, 0, 0, NO_SPRITE, 1, {WATCHER_RULE, int32_t(std::size(WATCHER_RULE))}},
};

const SceneContent SCENES[SCENE_COUNT] = {
    {"Watch",
     S0_TEMPLATES,
     int32_t(std::size(S0_TEMPLATES)),
     nullptr,
     0,
     {SCENE_RULE, int32_t(std::size(SCENE_RULE))}},
    {"Menu", nullptr, 0, nullptr, 0, {nullptr, 0}},
    {"Level", nullptr, 0, nullptr, 0, {nullptr, 0}},
    {"Win", nullptr, 0, nullptr, 0, {nullptr, 0}},
};

const RuleList* templateActions(const Template* tmpl) {
    return tmpl == &S0_TEMPLATES[0] ? &tmpl->actions : nullptr;
}
