/*
 * Cuts terminal output at its cursor-home sequences, and turns one computed walk into both the
 * arrow bytes and the point they lead to, so the two agree.
 */
#include "e2e/game_facts.h"

#include "started_world.h"

#include <cstdlib>

namespace e2e {

std::string repeated(std::string_view key, int times) {
    std::string keys;
    for (int i = 0; i < times; i++) keys += key;
    return keys;
}

std::vector<std::string> splitFrames(std::string_view output) {
    std::vector<std::string> frames;
    // Bytes before the first frame start are dropped; output without one gives no frames.
    for (size_t at = output.find(FRAME_START); at != std::string_view::npos;) {
        size_t next = output.find(FRAME_START, at + FRAME_START.size());
        // The last frame runs to the end of the output, so it may be incomplete.
        frames.emplace_back(output.substr(at, next == std::string_view::npos ? next : next - at));
        at = next;
    }
    return frames;
}

size_t framesBegun(std::string_view output) {
    size_t n = 0;
    for (size_t at = output.find(FRAME_START); at != std::string_view::npos;
         at = output.find(FRAME_START, at + FRAME_START.size()))
        n++;
    return n;
}

std::string toStartButton() {
    const started_world::ButtonWalk walk = started_world::walkToStartButton();
    // The sign picks the arrow, the size the presses: from (160, 120) to (120, 152) in steps of 8
    // is five left, four down.
    return repeated(walk.across < 0 ? ARROW_LEFT : ARROW_RIGHT, std::abs(walk.across)) +
           repeated(walk.down < 0 ? ARROW_UP : ARROW_DOWN, std::abs(walk.down));
}

Point onStartButton() {
    const started_world::ButtonWalk walk = started_world::walkToStartButton();
    return {walk.endX, walk.endY};
}

std::string backgroundOf(int colour) {
    // The closing "m" keeps index 8 from matching inside 87.
    return std::string(SET_BACKGROUND) + std::to_string(colour) + "m";
}

bool showsTheLevel(std::string_view frame) {
    return frame.find(backgroundOf(FINISH)) != std::string_view::npos;
}

} // namespace e2e
