#include "e2e/game_facts.h"

#include "host/keys.h"
#include "started_world.h"

namespace e2e {

namespace {

// The presses of POINTER_STEP from `from` that first reach `to` or pass it.
int stepsTo(int from, int to) {
    int distance = to > from ? to - from : from - to;
    return (distance + POINTER_STEP - 1) / POINTER_STEP;
}

// The walk along one axis: its presses, and where it ends.
struct Walk {
    int presses, end;
};

Walk walkTo(int from, int to) {
    int presses = stepsTo(from, to);
    return {presses, from + (to < from ? -presses : presses) * POINTER_STEP};
}

Walk horizontal() {
    return walkTo(START_POINTER_X, int(started_world::startButton().x));
}

Walk vertical() {
    return walkTo(START_POINTER_Y, int(started_world::startButton().y));
}

} // namespace

std::string repeated(std::string_view key, int times) {
    std::string keys;
    for (int i = 0; i < times; i++) keys += key;
    return keys;
}

std::vector<std::string> splitFrames(std::string_view output) {
    std::vector<std::string> frames;
    for (size_t at = output.find(FRAME_START); at != std::string_view::npos;) {
        size_t next = output.find(FRAME_START, at + FRAME_START.size());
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
    bool left = started_world::startButton().x < START_POINTER_X,
         up = started_world::startButton().y < START_POINTER_Y;
    return repeated(left ? ARROW_LEFT : ARROW_RIGHT, horizontal().presses) +
           repeated(up ? ARROW_UP : ARROW_DOWN, vertical().presses);
}

Point onStartButton() {
    return {horizontal().end, vertical().end};
}

std::string backgroundOf(int colour) {
    return std::string(SET_BACKGROUND) + std::to_string(colour) + "m";
}

bool showsTheLevel(std::string_view frame) {
    return frame.find(backgroundOf(FINISH)) != std::string_view::npos;
}

} // namespace e2e
