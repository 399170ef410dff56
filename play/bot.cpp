#include "bot.h"

#include "started_world.h"

#include "host/frame_step.h"
#include "host/main_loop.h"
#include "world/state.h"

#include <cmath>
#include <cstring>

namespace bot {

namespace {

// How often each way of playing comes up, out of 10.
Phase pickPhase(Random& random) {
    constexpr Phase WEIGHTED[10] = {Phase::Aim,  Phase::Aim,    Phase::Aim,   Phase::Walk,
                                    Phase::Walk, Phase::Finish, Phase::Noise, Phase::Noise,
                                    Phase::Flee, Phase::Idle};
    return WEIGHTED[random.below(10)];
}

constexpr const char WALK_KEYS[] = "wasd";

// The screen position of the middle of an actor.
void middleOnScreen(const Actor& a, int32_t& x, int32_t& y) {
    x = int32_t(a.x - STATE.camX) + a.w / 2;
    y = int32_t(a.y - STATE.camY) + a.h / 2;
}

// Whether the actor is active and its template's name begins with the prefix.
bool activeNamed(const Actor& a, const char* prefix) {
    return a.active && std::strncmp(a.tmpl->name, prefix, std::strlen(prefix)) == 0;
}

// The screen position of the middle of the first active actor whose template
// name begins with the prefix.
bool findOnScreen(const char* prefix, int32_t& x, int32_t& y) {
    const SceneState& scene = STATE.scenes[STATE.currentScene];
    for (int32_t i = 0; i < scene.actorCount; i++) {
        if (!activeNamed(scene.actors[i], prefix)) continue;
        middleOnScreen(scene.actors[i], x, y);
        return true;
    }
    return false;
}

// Where the aiming phase points: the start button on the menu, the first
// active enemy in the level, anywhere on the win screen.
bool aimTarget(int32_t& x, int32_t& y) {
    if (STATE.currentScene == started_world::MENU) return findOnScreen("Start", x, y);
    return findOnScreen("Enemy", x, y);
}

// In the level the player also walks toward what is aimed at: shoots the
// enemy or is caught by it, or reaches the finish.
void walkToward(Typing& t, int32_t x, int32_t y) {
    const Actor& player = STATE.scenes[started_world::LEVEL].actors[0];
    int32_t px = int32_t(player.x - STATE.camX), py = int32_t(player.y - STATE.camY);
    if (x > px + 8) t.add('d');
    if (x < px - 8) t.add('a');
    if (y > py + 8) t.add('s');
    if (y < py - 8) t.add('w');
}

// The arrows that move the pointer a step toward (x, y).
void aimPointer(Typing& t, int32_t x, int32_t y) {
    if (x > STATE.pointerX + 4) t.arrow('C');
    if (x < STATE.pointerX - 4) t.arrow('D');
    if (y > STATE.pointerY + 4) t.arrow('B');
    if (y < STATE.pointerY - 4) t.arrow('A');
}

void typeAim(Typing& t, Random& random) {
    int32_t x = 0, y = 0;
    if (aimTarget(x, y)) {
        aimPointer(t, x, y);
        if (STATE.currentScene == started_world::LEVEL) walkToward(t, x, y);
    }
    if (random.chance(40)) t.add(' ');
}

// The screen position of the middle of the active enemy nearest the player.
bool nearestEnemyOnScreen(int32_t& x, int32_t& y) {
    const SceneState& level = STATE.scenes[started_world::LEVEL];
    const Actor& player = level.actors[0];
    float best = INFINITY;
    for (int32_t i = 0; i < level.actorCount; i++) {
        const Actor& a = level.actors[i];
        if (!activeNamed(a, "Enemy")) continue;
        float d = std::hypot(a.x - player.x, a.y - player.y);
        if (d >= best) continue;
        best = d;
        middleOnScreen(a, x, y);
    }
    return best < INFINITY;
}

// In the level the player walks to the finish block, shooting at the enemy
// nearest to it on the way; elsewhere this plays like aiming.
void typeFinish(Typing& t, Random& random) {
    int32_t x = 0, y = 0;
    if (STATE.currentScene != started_world::LEVEL || !findOnScreen("Finish", x, y))
        return typeAim(t, random);
    walkToward(t, x, y);
    if (nearestEnemyOnScreen(x, y)) aimPointer(t, x, y);
    if (random.chance(40)) t.add(' ');
}

void typeWalk(Typing& t, Random& random, char& held) {
    if (random.chance(10)) held = WALK_KEYS[random.below(4)];
    t.add(uint8_t(held));
    if (random.chance(20)) t.arrow("ABCD"[random.below(4)]);
    if (random.chance(30)) t.add('\r');
}

// Up and to the right, between the enemies that start above and to the
// right, firing every frame: they never catch up, and the bullets pile up.
// The pointer goes to the screen's top right corner first, so that the
// bullets fly ahead of the player, away from the enemies that chase it: none
// is shot on the way, and the level is not won before the table is full.
void typeFlee(Typing& t) {
    aimPointer(t, STATE.fbWidth - 1, 0);
    t.add('w');
    t.add('d');
    t.add(' ');
}

void typeNoise(Typing& t, Random& random) {
    int32_t n = int32_t(random.below(80));
    for (int32_t i = 0; i < n; i++) t.add(uint8_t(random.below(256)));
}

Typing typeFrame(Phase phase, Random& random, char& held) {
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

// The way of playing from frame f of play on, and for how many frames.
Phase nextPhase(int64_t f, Random& random, int64_t& length) {
    if (f < OPENING_AIM) return length = OPENING_AIM - f, Phase::Aim;
    if (f < OPENING_END && !levelTableFull()) return length = OPENING_END - f, Phase::Flee;
    length = 200 + random.below(400);
    return pickPhase(random);
}

// Mostly the longest step the loop gives, now and then a whole number of
// milliseconds up to it.
float nextStep(Random& random) {
    constexpr uint32_t MOST_MS = 50;
    static_assert(float(MOST_MS) / 1000.0f == DT_MAX);
    return random.chance(90) ? DT_MAX : float(random.below(MOST_MS + 1)) / 1000.0f;
}

} // namespace

bool levelTableFull() {
    return STATE.scenes[started_world::LEVEL].actorCount == MAX_ACTORS;
}

Move Player::next() {
    Move move;
    if (frame_ >= rest_) move.typing = nextTyping();
    move.dt = nextStep(random_);
    frame_++;
    return move;
}

Typing Player::nextTyping() {
    if (phase_ == Phase::Flee && levelTableFull()) phaseLeft_ = 0;
    if (phaseLeft_ <= 0) {
        phase_ = nextPhase(frame_ - rest_, random_, phaseLeft_);
        held_ = WALK_KEYS[random_.below(4)];
    }
    phaseLeft_--;
    return typeFrame(phase_, random_, held_);
}

bool playMove(const Move& move) {
    stepFrame(move.typing.bytes, move.typing.n, move.dt);
    bool quit = STATE.running == 0;
    STATE.running = 1;
    return !quit;
}

} // namespace bot
