// The frame update with rules that watch a timer: a timer that runs out fires
// for the rules of the update in which it runs out, the scene's and the
// actors' alike, and for no other update. The timers are counted down before
// the rules run.
#include "case_name.h"
#include "rules/update.h"
#include "world/scenes.h"
#include "world/state.h"
#include "world/vars.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t WATCH = 0;

struct TimerCase {
    float remainingMs, dt;
    int32_t firingUpdate; // the update (from 1) in which the rules see it fire
};

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.remainingMs << " ms left " << c.dt << " s step";
}

class TimerRules : public ::testing::TestWithParam<TimerCase> {
  protected:
    void SetUp() override {
        startWorld(1);
        STATE.currentScene = WATCH;
        buildScene(WATCH);
        startTimer("t", WATCH, GetParam().remainingMs);
    }
};

TEST_P(TimerRules, SeeItFireInTheUpdateInWhichItRunsOut) {
    const TimerCase& c = GetParam();
    for (int32_t n = 1; n <= 3; n++) {
        update(c.dt);
        float seen = n >= c.firingUpdate ? 1.0f : 0.0f;
        EXPECT_EQ(getVar("sceneSaw", WATCH), seen) << "the scene's rule, after update " << n;
        EXPECT_EQ(getVar("watcherSaw", WATCH), seen) << "the actor's rule, after update " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerRules,
                         ::testing::Values(TimerCase{50, 0.05f, 1}, TimerCase{30, 0.05f, 1},
                                           TimerCase{60, 0.05f, 2}),
                         CaseName());

} // namespace
