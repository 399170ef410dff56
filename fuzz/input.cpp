// Fuzzes the keyboard input as the game reads it: the input arrives in reads
// of at most 64 bytes, one read a frame, and every frame is played. The world
// starts at the menu, so clicks can reach the level. feedInput must say
// "quit" exactly when it ended the game; a game that quit goes on playing
// here, to see more of the input.
#include "fuzz_check.h"
#include "started_world.h"

#include "host/terminal.h"
#include "rules/update.h"
#include "world/state.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr size_t READ_SIZE = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    started_world::startGame();
    for (size_t at = 0; at < size; at += READ_SIZE) {
        size_t n = std::min(READ_SIZE, size - at);
        // The read in a buffer of its own size, so that reading past it is caught.
        std::unique_ptr<uint8_t[]> read(new uint8_t[n]);
        std::memcpy(read.get(), data + at, n);
        std::memset(STATE.keys, 0, sizeof STATE.keys);
        bool goOn = feedInput(read.get(), int32_t(n));
        require(goOn == (STATE.running == 1), "feedInput's answer and running disagree");
        requireInvariants("a read");
        STATE.running = 1;
        update(0.05f);
        requireInvariants("a frame");
    }
    return 0;
}
