// Fuzzes the keyboard input as the game reads it, two ways.
//
// Frame by frame: the input arrives in reads of at most 64 bytes, one read a
// frame, and every frame is played. The world starts at the menu, so clicks
// can reach the level. feedInput must say "quit" exactly when it ended the
// game; a game that quit goes on playing here, to see more of the input.
//
// Cut apart: the same bytes reach pollInput through a pipe in pieces of 1 to
// 8 bytes (the sizes drawn from the bytes themselves), one poll a piece, so
// that escape sequences are cut anywhere; then the input ends. Within the wait
// for the rest of a cut sequence, the pieces must mean exactly what the whole
// input means at once.
#include "fuzz_check.h"
#include "started_world.h"

#include "host/clock.h"
#include "host/frame_step.h"
#include "host/keys.h"
#include "world/state.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr size_t READ_SIZE = 64;
constexpr size_t PIECE_MAX = 8;

void playFrameByFrame(const uint8_t* data, size_t size) {
    started_world::startGame();
    for (size_t at = 0; at < size; at += READ_SIZE) {
        size_t n = std::min(READ_SIZE, size - at);
        // The read in a buffer of its own size, so that reading past it is caught.
        std::unique_ptr<uint8_t[]> read(new uint8_t[n]);
        std::memcpy(read.get(), data + at, n);
        stepFrame(
            [&] {
                bool goOn = feedInput(read.get(), int32_t(n));
                require(goOn == (STATE.running == 1), "feedInput's answer and running disagree");
                requireInvariants("a read");
                STATE.running = 1;
                return true;
            },
            started_world::FRAME_DT);
        requireInvariants("a frame");
    }
}

// What the input left behind: all that decoding can change.
struct Decoded {
    uint8_t keys[256];
    int32_t pointerX, pointerY;
    uint8_t clicked, running;
};

Decoded decoded() {
    Decoded d;
    std::memcpy(d.keys, STATE.keys, sizeof d.keys);
    d.pointerX = STATE.pointerX;
    d.pointerY = STATE.pointerY;
    d.clicked = STATE.clicked;
    d.running = STATE.running;
    return d;
}

bool same(const Decoded& a, const Decoded& b) {
    return std::memcmp(a.keys, b.keys, sizeof a.keys) == 0 && a.pointerX == b.pointerX &&
           a.pointerY == b.pointerY && a.clicked == b.clicked && a.running == b.running;
}

Decoded decodeAtOnce(const uint8_t* data, size_t size) {
    started_world::startGame();
    STATE.running = 1;
    feedInput(data, int32_t(size));
    return decoded();
}

// Standard input becomes a fresh pipe; its write end is returned.
int freshInput() {
    int ends[2];
    require(pipe(ends) == 0, "no pipe for standard input");
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    return ends[1];
}

Decoded decodeInPieces(const uint8_t* data, size_t size) {
    started_world::startGame();
    STATE.running = 1;
    dropHeldInput();
    int input = freshInput();
    for (size_t at = 0; at < size && STATE.running;) {
        size_t n = std::min(1 + data[at] % PIECE_MAX, size - at);
        require(write(input, data + at, n) == ssize_t(n), "the pipe took less than a piece");
        at += n;
        pollInput();
        requireInvariants("a piece");
    }
    close(input);
    if (STATE.running) pollInput(); // the end of the input: a kept sequence counts as it stands
    dropHeldInput();
    return decoded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playFrameByFrame(data, size);
    Decoded whole = decodeAtOnce(data, size);
    int64_t start = now_ms();
    Decoded pieces = decodeInPieces(data, size);
    if (now_ms() - start < ESCAPE_WAIT_MS)
        require(same(whole, pieces), "input cut apart means something else than at once");
    return 0;
}
