// A player for the game headless: seeded random input in phases of a few
// hundred frames, each a way of playing: aiming at the start button or an
// enemy and clicking, walking about, heading for the finish block, running
// away while firing every frame (which fills the level's actor table), typing
// noise (any byte at all, quitting included), or doing nothing. Each frame
// also gets a time step: mostly the longest the loop gives, now and then a
// shorter one. The same seed plays the same game in any build.
#pragma once

#include <cstdint>

namespace bot {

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

// What the player does in one frame, and the frame's time step in seconds.
struct Move {
    Typing typing;
    float dt;
};

// Every game opens the same way, so that even a short one reaches the states
// that matter most: aiming at the start button and clicking until the level
// begins, then running and firing until the actor table is full (where
// "create actor" must create nothing). Random phases follow. Running away
// ends once the table is full, so that the enemies catch up and the level
// starts over rather than play staying in one state.
constexpr int64_t OPENING_AIM = 100, OPENING_END = 450;

// Whether every actor slot of the level is in use.
bool levelTableFull();

class Player {
  public:
    // restFrames: frames with no input before play begins (the menu at rest).
    explicit Player(uint64_t seed, int64_t restFrames = 0) : random_(seed), rest_(restFrames) {}
    // The next frame's input and time step, as the world stands now.
    Move next();

  private:
    Typing nextTyping();

    Random random_;
    int64_t rest_;
    int64_t frame_ = 0;
    Phase phase_ = Phase::Aim;
    int64_t phaseLeft_ = 0;
    char held_ = 'w';
};

// The move played as one frame of the game's loop with all of its typing
// waiting (stepFrame): the keys cleared, the typing handled as one buffer,
// the world updated by the move's time step. A quit is not obeyed: play goes
// on. False when the typing asked to quit.
bool playMove(const Move& move);

} // namespace bot
