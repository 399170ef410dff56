// The soak: the real game played for many frames on seeded random input, the
// state's promises checked after every frame. The input comes in phases of a
// few hundred frames, each a way of playing: aiming at the start button or an
// enemy and clicking, walking about, heading for the finish block, running
// away while firing every frame (which fills the level's actor table), typing
// noise (any byte at all, quitting included), or doing nothing. A quit is
// counted and play goes on.
#pragma once

#include "invariants.h"
#include "started_world.h"

#include "host/terminal.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "rules/update.h"
#include "world/state.h"
#include "world/vars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace soak {

// What a soak saw, and where it stopped if a promise broke.
struct Report {
    int64_t frames = 0;          // frames played
    int64_t levelFrames = 0;     // frames played in the level
    int64_t fullTableFrames = 0; // level frames with all 256 actor slots in use
    int64_t levelStarts = 0;     // times the level started (first visit or reset)
    int64_t winFrames = 0;       // frames played on the win screen
    int64_t shotWins = 0;        // wins by shooting all five enemies
    int64_t finishWins = 0;      // wins by touching the finish block
    int64_t quits = 0;           // frames whose input asked to quit
    int32_t mostActors = 0;      // the level's highest actor count
    int64_t brokenAt = -1;       // the frame after which a promise broke, or -1
    std::string broken;          // which one
};

// splitmix64: the same numbers for the same seed everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    uint32_t below(uint32_t n) { return uint32_t(next() % n); }
    bool chance(uint32_t percent) { return below(100) < percent; }

  private:
    uint64_t state_;
};

enum class Phase { Aim, Walk, Finish, Flee, Noise, Idle };

// How often each way of playing comes up, out of 10.
inline Phase pickPhase(Random& random) {
    constexpr Phase WEIGHTED[10] = {Phase::Aim,  Phase::Aim,    Phase::Aim,   Phase::Walk,
                                    Phase::Walk, Phase::Finish, Phase::Noise, Phase::Noise,
                                    Phase::Flee, Phase::Idle};
    return WEIGHTED[random.below(10)];
}

// The bytes typed during one frame.
struct Typing {
    uint8_t bytes[256];
    int32_t n = 0;
    void add(uint8_t c) {
        if (n < int32_t(sizeof bytes)) bytes[n++] = c;
    }
    void arrow(char final) {
        add(27);
        add('[');
        add(uint8_t(final));
    }
};

constexpr const char WALK_KEYS[] = "wasd";

// The screen position of the middle of the first active actor whose template
// name begins with the prefix.
inline bool findOnScreen(const char* prefix, int32_t& x, int32_t& y) {
    const SceneState& scene = STATE.scenes[STATE.currentScene];
    for (int32_t i = 0; i < scene.actorCount; i++) {
        const Actor& a = scene.actors[i];
        if (!a.active || std::strncmp(a.tmpl->name, prefix, std::strlen(prefix)) != 0) continue;
        x = int32_t(a.x - STATE.camX) + a.w / 2;
        y = int32_t(a.y - STATE.camY) + a.h / 2;
        return true;
    }
    return false;
}

// Where the aiming phase points: the start button on the menu, the first
// active enemy in the level, anywhere on the win screen.
inline bool aimTarget(int32_t& x, int32_t& y) {
    if (STATE.currentScene == started_world::MENU) return findOnScreen("Start", x, y);
    return findOnScreen("Enemy", x, y);
}

// In the level the player also walks toward what is aimed at: shoots the
// enemy or is caught by it, or reaches the finish.
inline void walkToward(Typing& t, int32_t x, int32_t y) {
    const Actor& player = STATE.scenes[started_world::LEVEL].actors[0];
    int32_t px = int32_t(player.x - STATE.camX), py = int32_t(player.y - STATE.camY);
    if (x > px + 8) t.add('d');
    if (x < px - 8) t.add('a');
    if (y > py + 8) t.add('s');
    if (y < py - 8) t.add('w');
}

// The arrows that move the pointer a step toward (x, y).
inline void aimPointer(Typing& t, int32_t x, int32_t y) {
    if (x > STATE.pointerX + 4) t.arrow('C');
    if (x < STATE.pointerX - 4) t.arrow('D');
    if (y > STATE.pointerY + 4) t.arrow('B');
    if (y < STATE.pointerY - 4) t.arrow('A');
}

inline void typeAim(Typing& t, Random& random) {
    int32_t x = 0, y = 0;
    if (aimTarget(x, y)) {
        aimPointer(t, x, y);
        if (STATE.currentScene == started_world::LEVEL) walkToward(t, x, y);
    }
    if (random.chance(40)) t.add(' ');
}

// The screen position of the middle of the active enemy nearest the player.
inline bool nearestEnemyOnScreen(int32_t& x, int32_t& y) {
    const SceneState& level = STATE.scenes[started_world::LEVEL];
    const Actor& player = level.actors[0];
    float best = INFINITY;
    for (int32_t i = 0; i < level.actorCount; i++) {
        const Actor& a = level.actors[i];
        if (!a.active || std::strncmp(a.tmpl->name, "Enemy", 5) != 0) continue;
        float d = std::hypot(a.x - player.x, a.y - player.y);
        if (d >= best) continue;
        best = d;
        x = int32_t(a.x - STATE.camX) + a.w / 2;
        y = int32_t(a.y - STATE.camY) + a.h / 2;
    }
    return best < INFINITY;
}

// In the level the player walks to the finish block, shooting at the enemy
// nearest to it on the way; elsewhere this plays like aiming.
inline void typeFinish(Typing& t, Random& random) {
    int32_t x = 0, y = 0;
    if (STATE.currentScene != started_world::LEVEL || !findOnScreen("Finish", x, y))
        return typeAim(t, random);
    walkToward(t, x, y);
    if (nearestEnemyOnScreen(x, y)) aimPointer(t, x, y);
    if (random.chance(40)) t.add(' ');
}

inline void typeWalk(Typing& t, Random& random, char& held) {
    if (random.chance(10)) held = WALK_KEYS[random.below(4)];
    t.add(uint8_t(held));
    if (random.chance(20)) t.arrow("ABCD"[random.below(4)]);
    if (random.chance(30)) t.add('\r');
}

// Up and to the right, between the enemies that start above and to the
// right, firing every frame: they never catch up, and the bullets pile up.
inline void typeFlee(Typing& t) {
    t.add('w');
    t.add('d');
    t.add(' ');
}

inline void typeNoise(Typing& t, Random& random) {
    int32_t n = int32_t(random.below(80));
    for (int32_t i = 0; i < n; i++) t.add(uint8_t(random.below(256)));
}

inline Typing typeFrame(Phase phase, Random& random, char& held) {
    Typing t;
    switch (phase) {
    case Phase::Aim:
        typeAim(t, random);
        break;
    case Phase::Walk:
        typeWalk(t, random, held);
        break;
    case Phase::Finish:
        typeFinish(t, random);
        break;
    case Phase::Flee:
        typeFlee(t);
        break;
    case Phase::Noise:
        typeNoise(t, random);
        break;
    case Phase::Idle:
        break;
    }
    return t;
}

// The frame's input as the game reads it with all of it waiting: an escape
// sequence cut by the end of one read is completed from the next, so the
// frame's bytes count as one buffer, the rest dropped once they ask to quit.
inline bool feedTyping(const Typing& t) {
    return feedInput(t.bytes, t.n);
}

// The frame the terminal would get: home first, every row ended, no longer
// than the longest frame there can be.
inline std::string brokenFrame(std::string_view frame) {
    if (frame.size() > size_t(FRAME_BYTES_MAX)) return "a frame longer than FRAME_BYTES_MAX";
    if (frame.substr(0, 3) != "\x1b[H") return "a frame that does not start at home";
    if (frame.size() < 5 || frame.substr(frame.size() - 5) != "\x1b[0m\n")
        return "a frame whose last row is not ended";
    return "";
}

// A win from the level: by shooting when no enemy is left on the counter,
// else by the finish block.
inline void countWin(Report& report, bool wasInTheLevel) {
    if (!wasInTheLevel || STATE.currentScene != SCENE_WIN) return;
    bool shot = getVar("enemiesLeft", started_world::LEVEL) == 0;
    (shot ? report.shotWins : report.finishWins)++;
}

inline void countFrame(Report& report, bool levelWasStarted) {
    report.frames++;
    const SceneState& level = STATE.scenes[started_world::LEVEL];
    if (STATE.currentScene == started_world::LEVEL) {
        report.levelFrames++;
        report.fullTableFrames += level.actorCount == MAX_ACTORS;
    }
    if (!levelWasStarted && level.started) report.levelStarts++;
    report.winFrames += STATE.currentScene == 3;
    report.mostActors = std::max(report.mostActors, level.actorCount);
}

// One frame as the game's loop runs it, the terminal's output kept instead of
// written. An empty result when every promise still holds.
inline std::string playFrame(Report& report, const Typing& typing, float dt) {
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    if (!feedTyping(typing)) {
        report.quits++;
        STATE.running = 1;
    }
    bool levelWasStarted = STATE.scenes[started_world::LEVEL].started;
    bool wasInTheLevel = STATE.currentScene == started_world::LEVEL;
    update(dt);
    countWin(report, wasInTheLevel);
    drawScene();
    std::string broken = brokenFrame(encodeFrame());
    if (broken.empty()) broken = invariants::brokenInvariant();
    countFrame(report, levelWasStarted);
    return broken;
}

// Every soak opens the same way, so that even a short one reaches the states
// that matter most: aiming at the start button and clicking until the level
// begins, then running and firing until the actor table is full (where
// "create actor" must create nothing). Random phases follow. Running away
// ends once the table is full, so that the enemies catch up and the level
// starts over rather than the soak staying in one state.
constexpr int64_t OPENING_AIM = 100, OPENING_END = 450;

inline bool levelTableFull() {
    return STATE.scenes[started_world::LEVEL].actorCount == MAX_ACTORS;
}

// The way of playing from frame f on, and for how many frames.
inline Phase nextPhase(int64_t f, Random& random, int64_t& length) {
    if (f < OPENING_AIM) return length = OPENING_AIM - f, Phase::Aim;
    if (f < OPENING_END && !levelTableFull()) return length = OPENING_END - f, Phase::Flee;
    length = 200 + random.below(400);
    return pickPhase(random);
}

inline Report run(uint64_t seed, int64_t frames) {
    Report report;
    Random random(seed);
    started_world::startGame(unsigned(seed));
    Phase phase = Phase::Aim;
    int64_t phaseLeft = 0;
    char held = 'w';
    for (int64_t f = 0; f < frames; f++, phaseLeft--) {
        if (phase == Phase::Flee && levelTableFull()) phaseLeft = 0;
        if (phaseLeft <= 0) {
            phase = nextPhase(f, random, phaseLeft);
            held = WALK_KEYS[random.below(4)];
        }
        float dt = random.chance(90) ? 0.05f : float(random.below(51)) / 1000.0f;
        std::string broken = playFrame(report, typeFrame(phase, random, held), dt);
        if (!broken.empty()) {
            report.brokenAt = f;
            report.broken = broken;
            break;
        }
    }
    return report;
}

} // namespace soak
