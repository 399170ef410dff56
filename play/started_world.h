// The world the way the game starts it, for every test, the soak and the fuzz
// targets that want a game in play: the start-up of main, the level as a
// click on the start button leaves it, and frames of play.
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "host/keys.h"
#include "host/main_loop.h"
#include "rules/actions.h"
#include "rules/events.h"
#include "rules/update.h"
#include "world/scenes.h"
#include "world/state.h"

#include <cstdlib>

namespace started_world {

constexpr int32_t MENU = SCENE_MENU, LEVEL = SCENE_LEVEL;

// The menu's start button: its first template, whose one actor the menu's
// build puts up and whose rule a click on it runs.
inline const Template& startButton() {
    return SCENES[MENU].templates[0];
}

// The start button's box in the world: its template's place and the size
// its sprite gives its actor.
struct ButtonBox {
    int32_t x, y, width, height;
};
inline ButtonBox startButtonBox() {
    const Template& button = startButton();
    Actor sized{};
    attachSprite(&sized, button.sprite);
    return {int32_t(button.x), int32_t(button.y), sized.w, sized.h};
}

// The arrow presses that walk the pointer from where the game starts it onto
// the start button: across to the button's left edge, then to the first step
// inside its top edge. Each count is signed, + for right or down and - for
// left or up; the end is where they leave the pointer.
struct ButtonWalk {
    int32_t across, down;
    int32_t endX, endY;
};

// The presses of POINTER_STEP from `from` that first reach `to` or pass it,
// signed by their direction.
inline int32_t pressesTo(int32_t from, int32_t to) {
    int32_t presses = (std::abs(to - from) + POINTER_STEP - 1) / POINTER_STEP;
    return to < from ? -presses : presses;
}

inline ButtonWalk walkToStartButton() {
    const int32_t fromX = SCREEN_HALF_WIDTH, fromY = SCREEN_HALF_HEIGHT;
    const int32_t across = pressesTo(fromX, int32_t(startButton().x));
    const int32_t down = pressesTo(fromY, int32_t(startButton().y));
    return {across, down, fromX + across * POINTER_STEP, fromY + down * POINTER_STEP};
}
// The time step of a frame that takes the loop's whole budget: what the game
// steps by in a terminal that keeps up. Every test that does not test the
// time step itself plays with it.
constexpr float FRAME_DT = float(FRAME_MS) / 1000.0f;

// The start-up of main, from whatever the test before left: start values, the
// four scenes reset, the menu current and built, the loop running. The
// random generator gets a fixed seed, so that a run can be repeated.
inline void startGame(unsigned seed = 1) {
    startWorld(seed);
    STATE.running = 1;
    g_eventDepth = 0;
}

// The level as a click on the start button leaves it on its first visit:
// the action of the button's rule run, as the click runs it, from the menu
// as startGame leaves it. The button is the menu's one actor; its rule takes
// the game to the level, built, with the text list emptied, not yet started.
// Whether it did: a rule that goes elsewhere, or to no scene at all, leaves
// the game where it was, and whoever wants the level stops there.
inline bool enterLevel() {
    Actor* button = &STATE.scenes[MENU].actors[0];
    const RuleList& rules = startButton().actions;
    for (int32_t i = 0; i < rules.count; i++) execAction(rules.rules[i], button);
    return STATE.currentScene == LEVEL && STATE.built[LEVEL] == 1;
}

// Frames of play without input.
inline void playFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; i++) update(FRAME_DT);
}

} // namespace started_world
