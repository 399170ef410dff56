// The level reached the one way every in-process test reaches it: the start
// button's own rule run, as started_world::enterLevel runs it. When the rule
// does not take the game to the level (a slip in its phrase), the test stops
// there, saying what the rule said, before it reads a level that is not there:
//
//     ASSERT_TRUE(enteredLevel());
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "started_world.h"

#include <gtest/gtest.h>

inline testing::AssertionResult enteredLevel() {
    if (started_world::enterLevel()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the start button's rules did not take the game to scene "
            << SCENES[started_world::LEVEL].name << " but left it in scene " << STATE.currentScene
            << ":";
    const RuleList& rules = started_world::startButton().actions;
    for (int32_t i = 0; i < rules.count; i++)
        failure << " rule " << rules.rules[i] << " \"" << ACTION_WHEN[rules.rules[i]]
                << "\" then \"" << ACTION_THEN[rules.rules[i]] << "\"";
    return failure;
}
