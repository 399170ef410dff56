// Zephyr Outpost: sets the world up, takes the terminal and runs one frame per
// 33 ms until the player quits.
#include "host/main_loop.h"

#include "host/terminal.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "rules/update.h"
#include "world/state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// A sleep cut short by a signal is not resumed: the next frame starts.
static void sleepMs(int64_t ms) {
    if (ms <= 0) return;
    timespec rest = {time_t(ms / 1000), long(ms % 1000) * 1000000};
    nanosleep(&rest, nullptr);
}

// One frame: input, update, picture, then what is left of the budget asleep.
// Returns the frame's start, the next frame's previous start.
static int64_t runFrame(int64_t previousStart) {
    int64_t start = now_ms();
    float dt = frameDt(previousStart, start);
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    pollInput();
    update(dt);
    render();
    sleepMs(frameSleepMs(now_ms() - start));
    return start;
}

// Room for the longest frame, so that each frame leaves in one write.
static char FRAME_OUTPUT[FRAME_BYTES_MAX];

int main() {
    std::setvbuf(stdout, FRAME_OUTPUT, _IOFBF, sizeof FRAME_OUTPUT);
    startWorld(unsigned(std::time(nullptr))); // the world, before the terminal is touched
    tui_init();
    std::atexit(tui_restore);
    int64_t previousStart = now_ms();
    STATE.running = 1;
    while (STATE.running) previousStart = runFrame(previousStart);
    tui_restore();
    return 0;
}
