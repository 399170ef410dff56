// The content tables as the engine finds its way through them. What the
// tables say is checked by the content check (content_check_test.cpp) and by
// the tests of the game's behaviour, never by a copy of the tables here.
#include "content/zephyr_outpost_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

TEST(Templates, EachFindsItsOwnRuleList) {
    for (const SceneContent& scene : SCENES) {
        for (int32_t i = 0; i < scene.templateCount; i++) {
            const Template& t = scene.templates[i];
            SCOPED_TRACE(testing::Message() << scene.name << " " << t.name);
            EXPECT_EQ(templateActions(&t), &t.actions);
        }
    }
}

TEST(Templates, AreToldApartByIdentity) {
    // Main and the Level each have a "Player", with lists of their own.
    const Template& menuPlayer = S0_TEMPLATES[0];
    const Template& levelPlayer = S2_TEMPLATES[0];
    EXPECT_STREQ(menuPlayer.name, levelPlayer.name);
    EXPECT_EQ(templateActions(&menuPlayer), &menuPlayer.actions);
    EXPECT_EQ(templateActions(&levelPlayer), &levelPlayer.actions);
    EXPECT_NE(templateActions(&menuPlayer)->count, templateActions(&levelPlayer)->count);

    // A copy has the same name and fields but is none of the game's templates.
    static Template copy;
    std::memcpy(&copy, &levelPlayer, sizeof copy);
    EXPECT_EQ(templateActions(&copy), nullptr);
    EXPECT_EQ(templateActions(nullptr), nullptr);
}

// The lists named by scene and template number are those the rows hold.
TEST(RuleLists, NamedByNumberAreTheRowsOwn) {
    // The scenes named by number are the first four; a scene added after
    // them has its list in its row only.
    const RuleList* const SCENE_LISTS[] = {&S0_SCENE_ACTIONS, &S1_SCENE_ACTIONS, &S2_SCENE_ACTIONS,
                                           &S3_SCENE_ACTIONS};
    ASSERT_LE(int32_t(std::size(SCENE_LISTS)), SCENE_COUNT);
    for (int32_t s = 0; s < int32_t(std::size(SCENE_LISTS)); s++) {
        EXPECT_EQ(SCENE_LISTS[s]->rules, SCENES[s].actions.rules) << SCENES[s].name;
        EXPECT_EQ(SCENE_LISTS[s]->count, SCENES[s].actions.count) << SCENES[s].name;
    }
    const RuleList* const LEVEL_LISTS[] = {&S2_T0_ACTIONS, &S2_T1_ACTIONS, &S2_T2_ACTIONS,
                                           &S2_T3_ACTIONS, &S2_T4_ACTIONS, &S2_T5_ACTIONS,
                                           &S2_T6_ACTIONS, &S2_T7_ACTIONS, &S2_T8_ACTIONS};
    ASSERT_LE(int32_t(std::size(LEVEL_LISTS)), SCENES[SCENE_LEVEL].templateCount);
    for (int32_t t = 0; t < int32_t(std::size(LEVEL_LISTS)); t++) {
        EXPECT_EQ(LEVEL_LISTS[t]->rules, S2_TEMPLATES[t].actions.rules) << S2_TEMPLATES[t].name;
        EXPECT_EQ(LEVEL_LISTS[t]->count, S2_TEMPLATES[t].actions.count) << S2_TEMPLATES[t].name;
    }
    EXPECT_EQ(S0_T0_ACTIONS.count, S0_TEMPLATES[0].actions.count);
    EXPECT_EQ(S1_T0_ACTIONS.rules, S1_TEMPLATES[0].actions.rules);
}

} // namespace
