#include "host/main_loop.h"

#include <gtest/gtest.h>

namespace {

struct DtCase {
    int64_t previousStart, start;
    float dt;
};

TEST(FrameDt, IsTheMillisecondsBetweenFrameStartsCappedAtDtMax) {
    const DtCase cases[] = {
        {0, 20, 0.02f},
        {0, 49, 0.049f},
        {0, 50, 0.05f},
        {0, 51, 0.05f},
        {0, 80, 0.05f},
        {500, 500, 0.0f},
        {5000, 60000, 0.05f}, // a long pause, the game stopped and resumed
        // A clock far from its zero point: the difference is taken in
        // integers, before any float could round it away.
        {1'000'000'000'000, 1'000'000'000'020, 0.02f},
    };
    for (const DtCase& c : cases)
        EXPECT_EQ(frameDt(c.previousStart, c.start), c.dt) << c.previousStart << " -> " << c.start;
}

TEST(FrameSleepMs, SleepsWhatIsLeftOfTheBudget) {
    const int64_t cases[][2] = {{0, 33}, {10, 23}, {32, 1}, {33, 0}, {34, 0}, {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(frameSleepMs(c[0]), c[1]) << "elapsed " << c[0];
}

} // namespace
