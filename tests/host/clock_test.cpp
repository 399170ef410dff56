// The game's clock: milliseconds as the steady clock counts them, and a sleep
// that ends at its deadline however many signals come meanwhile (a window
// being resized sends SIGWINCH after SIGWINCH).
#include "host/clock.h"

#include "signal_storm.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace {

// Each case sets a deadline from now_ms and sleeps to it, in some cases under a storm of SIGUSR1.
// The sleep is then measured twice, by now_ms and by this independent reading of the steady clock.
// The handler must be in place before the first storm and stay until the last has gone.
int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Empty, but needed: SIGUSR1's default action would end the process, and an ignored signal would
// interrupt no sleep.
void noteSignal(int) {}

struct SleepCase {
    const char* what;
    int64_t sleepMs;
    int signalEveryMs; // 0: no signal
};

TEST(SleepUntilMs, EndsAtItsDeadlineWhateverSignalsComeAndNowMsCountsMilliseconds) {
    struct sigaction action = {}, previous = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    const SleepCase cases[] = {{"quiet", 150, 0},
                               {"a signal every 16 ms", 150, 16},
                               {"every 2 ms", 150, 2},
                               {"a deadline past", -50, 0}};
    for (const SleepCase& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t steadyStart = steadyMs();
        int64_t start = now_ms();
        {
            // Scoped so that the storm is destroyed before the sleep is measured.
            std::optional<SignalStorm> storm;
            if (c.signalEveryMs > 0) storm.emplace(getpid(), SIGUSR1, c.signalEveryMs);
            sleepUntilMs(start + c.sleepMs);
        }
        int64_t slept = now_ms() - start;
        int64_t steadySlept = steadyMs() - steadyStart;
        // A deadline already past, such as -50, must return at once: least is 0, not negative.
        int64_t least = c.sleepMs > 0 ? c.sleepMs : 0;
        EXPECT_GE(slept, least) << "the sleep ended early";
        EXPECT_LT(slept, least + 1000) << "the sleep went on far past its deadline";
        EXPECT_NEAR(double(slept), double(steadySlept), 5.0) << "now_ms counts another unit";
    }
    sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace
