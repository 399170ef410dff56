// One frame of play, in the game's order: the key flags of the frame before
// let go, this frame's input taken, then the world moved on by the frame's
// time step. The game's loop takes its input from the keyboard (pollInput);
// the headless player, the replay, the tests and the fuzz targets hand over
// bytes they typed. Drawing is the caller's. All of it is inline:
// tools/replay_compare.sh builds this tree's headless player against an older
// engine, which has no object for it.
#pragma once

#include "host/keys.h"
#include "rules/update.h"
#include "world/state.h"

#include <cstdint>
#include <cstring>

// takeInput() reads this frame's input into the world: it sets key flags,
// moves the pointer, may set the click or clear `running`. It answers whether
// the world moves this frame: false while the game is paused, and then
// nothing is updated. Returns whether the world moved.
template <typename TakeInput> bool stepFrame(TakeInput&& takeInput, float dt) {
    std::memset(STATE.keys, 0, sizeof STATE.keys);
    if (!takeInput()) return false;
    update(dt);
    return true;
}

// One frame whose input is the bytes, all of them waiting at once: handled as
// one buffer by feedInput (an escape sequence is never cut), the rest dropped
// once they ask to quit.
inline void stepFrame(const uint8_t* bytes, int32_t n, float dt) {
    stepFrame(
        [&] {
            feedInput(bytes, n);
            return true;
        },
        dt);
}
