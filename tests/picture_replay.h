// The game played headless, frame by frame, the same way for the same seed in
// any build: the menu at rest first, then the soak's ways of playing (the
// start button clicked, walking, firing, fleeing until the actor table is
// full, wins, restarts, noise). Each frame is the loop's: the keys cleared,
// the frame's input read, the world updated. What the picture of each frame
// is, is left to the caller, so that two ways of making it can be compared.
#pragma once

#include "soak/soak_run.h"

#include <cstdint>

namespace picture_replay {

// Frames of the menu with no input before play begins: its picture at rest.
constexpr int64_t MENU_AT_REST = 150;

class Play {
  public:
    explicit Play(uint64_t seed) : random_(seed) { started_world::startGame(unsigned(seed)); }

    // Input and update of the next frame.
    void frame() {
        soak::Typing typing;
        if (frame_ >= MENU_AT_REST) typing = nextTyping();
        std::memset(STATE.keys, 0, sizeof STATE.keys);
        if (!soak::feedTyping(typing)) STATE.running = 1; // a quit is typed: play on
        float dt = random_.chance(90) ? 0.05f : float(random_.below(51)) / 1000.0f;
        update(dt);
        frame_++;
    }

  private:
    soak::Typing nextTyping() {
        int64_t played = frame_ - MENU_AT_REST;
        if (phase_ == soak::Phase::Flee && soak::levelTableFull()) phaseLeft_ = 0;
        if (phaseLeft_ <= 0) {
            phase_ = soak::nextPhase(played, random_, phaseLeft_);
            held_ = soak::WALK_KEYS[random_.below(4)];
        }
        phaseLeft_--;
        return soak::typeFrame(phase_, random_, held_);
    }

    soak::Random random_;
    int64_t frame_ = 0;
    soak::Phase phase_ = soak::Phase::Aim;
    int64_t phaseLeft_ = 0;
    char held_ = 'w';
};

} // namespace picture_replay
