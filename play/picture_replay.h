// The game played headless, frame by frame, the same way for the same seed in
// any build: the menu at rest first, then the headless player (bot.h). Each
// frame is the loop's step (host/frame_step.h): the keys cleared, the frame's
// input read, the world updated. What the picture of each frame is, is left
// to the caller, so that two ways of making it can be compared: zephyr_replay
// compares two builds, the picture record's tests the record against drawing
// every frame.
#pragma once

#include "bot.h"
#include "started_world.h"

#include <cstdint>

namespace picture_replay {

// Frames of the menu with no input before play begins: its picture at rest.
constexpr int64_t MENU_AT_REST = 150;

class Play {
  public:
    explicit Play(uint64_t seed) : player_(seed, MENU_AT_REST) {
        started_world::startGame(unsigned(seed));
    }

    // Input and update of the next frame.
    void frame() { bot::playMove(player_.next()); }

  private:
    bot::Player player_;
};

} // namespace picture_replay
