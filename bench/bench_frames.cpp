// Whole frames of the game in three scenes, each timed as the frame update,
// the drawing of the picture, its terminal encoding, and all of it together
// as the game's loop does it (update, the picture's frame and the write, with
// standard output pointed at /dev/null for the run):
//   menu   the menu at rest: the start button, the title and the hint; its
//          picture does not change, so a whole frame draws nothing;
//   level  the level in play: eight actors, the camera following the player
//          who walks right, the enemy counter text; the picture changes every
//          frame of play, so a whole frame draws and encodes it;
//   worst  the level with its actor table full: 248 bullets fired from the
//          gun, all overlapping each other and the player, so that the update
//          stores the full 1024 collision pairs and every bullet tests its
//          five "collision with EnemyN" rules against them.
// Before each timed update the scene is put back as it was, so every
// iteration times the same frame; the copy is a few hundred bytes (10 KB for
// the worst case) and is timed with it.
#include "started_world.h"

#include "content/zephyr_outpost_pack.h"
#include "host/main_loop.h"
#include "render/framebuffer.h"
#include "render/picture_record.h"
#include "render/terminal_frame.h"
#include "rules/actions.h"
#include "rules/update.h"
#include "world/state.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

using started_world::LEVEL;
// The time step of a frame that takes the loop's whole budget, as the game
// steps in a terminal that keeps up. Only the timers read it, so the figures
// do not depend on it.
constexpr float DT = started_world::FRAME_DT;

void setUpMenu() {
    started_world::startGame();
    started_world::playFrames(1); // the title and the hint appear
}

// The level as the start button leaves it, played for twenty frames with the
// pointer up and to the right of the player and D held: the player walks,
// the camera follows, the enemies close in.
void setUpLevel() {
    started_world::startGame();
    started_world::enterLevel();
    STATE.pointerX = 240;
    STATE.pointerY = 60;
    STATE.keys[uint8_t('D')] = 1;
    started_world::playFrames(20);
}

void setUpWorst() {
    setUpLevel();
    Actor* player = &STATE.scenes[LEVEL].actors[0];
    while (STATE.scenes[LEVEL].actorCount < MAX_ACTORS)
        execActionText("create actor Bullet at Gun", player);
}

// moves: whether the picture changes every frame in the game. Each iteration
// repeats the same frame, so for such a scenario the last picture is
// forgotten before each one.
struct Scenario {
    void (*setUp)();
    bool moves;
};

const Scenario MENU_SCENE = {setUpMenu, false};
const Scenario LEVEL_SCENE = {setUpLevel, true};
const Scenario WORST_SCENE = {setUpWorst, true};

// The world as the scenario starts a frame.
State g_saved;

// Puts back everything a frame of these scenarios changes: the current
// scene's actors, variables, timers and started flag, the camera, the texts,
// the global variables and this frame's input.
void restore() {
    const SceneState& was = g_saved.scenes[g_saved.currentScene];
    SceneState& now = STATE.scenes[g_saved.currentScene];
    std::memcpy(now.actors, was.actors, size_t(was.actorCount) * sizeof(Actor));
    now.actorCount = was.actorCount;
    std::memcpy(now.vars, was.vars, size_t(was.varCount) * sizeof(Variable));
    now.varCount = was.varCount;
    std::memcpy(now.timers, was.timers, size_t(was.timerCount) * sizeof(Timer));
    now.timerCount = was.timerCount;
    now.started = was.started;
    STATE.camX = g_saved.camX;
    STATE.camY = g_saved.camY;
    STATE.followTarget = g_saved.followTarget;
    std::memcpy(STATE.texts, g_saved.texts, size_t(g_saved.textCount) * sizeof(TextItem));
    STATE.textCount = g_saved.textCount;
    std::memcpy(STATE.globalVars, g_saved.globalVars,
                size_t(g_saved.globalVarCount) * sizeof(Variable));
    STATE.globalVarCount = g_saved.globalVarCount;
    STATE.currentScene = g_saved.currentScene;
    STATE.clicked = g_saved.clicked;
}

// Sets the scenario up and checks that putting it back really repeats the
// frame: two restored updates leave the same state.
bool prepare(const Scenario& scenario, benchmark::State& st) {
    scenario.setUp();
    std::memcpy(static_cast<void*>(&g_saved), &STATE, sizeof STATE);
    static State once;
    update(DT);
    std::memcpy(static_cast<void*>(&once), &STATE, sizeof STATE);
    restore();
    update(DT);
    if (std::memcmp(&once, &STATE, sizeof STATE) != 0) {
        st.SkipWithError("a restored frame does not repeat");
        return false;
    }
    return true;
}

// The scene's size beside its time: the worst case shows 256 actors and 1024
// pairs, or it is not the worst case.
void describe(benchmark::State& st) {
    const SceneState& scene = STATE.scenes[STATE.currentScene];
    st.counters["actors"] = scene.actorCount;
    st.counters["pairs"] = scene.pairCount;
}

// Standard output goes to /dev/null while the frames are written.
class QuietStdout {
  public:
    QuietStdout() {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

  private:
    int saved_;
};

void BM_Update(benchmark::State& st, const Scenario* scenario) {
    if (!prepare(*scenario, st)) return;
    for (auto _ : st) {
        restore();
        update(DT);
        benchmark::ClobberMemory();
    }
    describe(st);
}

void BM_Render(benchmark::State& st, const Scenario* scenario) {
    if (!prepare(*scenario, st)) return;
    for (auto _ : st) {
        drawScene();
        benchmark::ClobberMemory();
    }
}

void BM_Encode(benchmark::State& st, const Scenario* scenario) {
    if (!prepare(*scenario, st)) return;
    drawScene();
    size_t bytes = 0;
    for (auto _ : st) {
        std::string_view frame = encodeFrame();
        benchmark::DoNotOptimize(frame.data());
        bytes = frame.size();
    }
    st.counters["bytes"] = double(bytes);
}

// One whole frame of the game's loop after its input: update, then the
// picture's frame (drawn and encoded only if the picture changed), written
// out in full. Not inlined, so that callgrind can count the instructions of
// exactly this (bench/callgrind_frame.sh).
__attribute__((noinline)) void playFrame(bool moves) {
    update(DT);
    if (moves) forgetPicture();
    std::string_view frame = pictureFrame();
    std::fwrite(frame.data(), 1, frame.size(), stdout);
    std::fflush(stdout);
}

void BM_Frame(benchmark::State& st, const Scenario* scenario) {
    if (!prepare(*scenario, st)) return;
    QuietStdout quiet;
    forgetPicture();
    for (auto _ : st) {
        restore();
        playFrame(scenario->moves);
    }
}

} // namespace

#define FRAME_BENCHMARKS(name, scenario)                                                           \
    BENCHMARK_CAPTURE(BM_Update, name, &scenario)->Unit(benchmark::kMicrosecond);                  \
    BENCHMARK_CAPTURE(BM_Render, name, &scenario)->Unit(benchmark::kMicrosecond);                  \
    BENCHMARK_CAPTURE(BM_Encode, name, &scenario)->Unit(benchmark::kMicrosecond);                  \
    BENCHMARK_CAPTURE(BM_Frame, name, &scenario)->Unit(benchmark::kMicrosecond)

FRAME_BENCHMARKS(menu, MENU_SCENE);
FRAME_BENCHMARKS(level, LEVEL_SCENE);
FRAME_BENCHMARKS(worst, WORST_SCENE);
