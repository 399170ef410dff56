// Fuzzes the rule language against the level in play. Every line of the
// input is one phrase: it is evaluated as a condition under each of the four
// events, then carried out as an action. Line k (counting from 0) runs with
// "self" taken from the level's actor slots in turn, and with none whenever k
// is a multiple of the slot count plus one. After the last line one frame is
// played and drawn. The state's promises are checked after every line and
// after the frame.
#include "fuzz_check.h"
#include "started_world.h"

#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "rules/actions.h"
#include "rules/conditions.h"
#include "rules/events.h"
#include "rules/update.h"
#include "world/state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr const char* EVENTS[] = {EVENT_SCENE_STARTED, EVENT_SCENE_UPDATE, EVENT_ACTOR_CREATED,
                                  EVENT_ACTOR_REMOVED};

// The level two frames in, with a bullet that has just hit Enemy1 (so the
// pairs hold a Bullet and an enemy), a click and the W key in this frame.
// Played afresh for every input: the world keeps its pairs' index beside
// STATE, so a copy of STATE alone would not put the pairs back.
void setUpLevelInPlay() {
    started_world::startGame();
    started_world::enterLevel();
    started_world::playFrames(2);
    execActionText("create actor Bullet 160 24", nullptr);
    update(started_world::FRAME_DT);
    STATE.clicked = 1;
    STATE.keys[uint8_t('W')] = 1;
}

Actor* contextActor(size_t line) {
    const SceneState& scene = STATE.scenes[started_world::LEVEL];
    size_t slots = size_t(scene.actorCount);
    size_t pick = line % (slots + 1);
    return pick == 0 ? nullptr : &STATE.scenes[started_world::LEVEL].actors[pick - 1];
}

// The phrase alone in a buffer of its own size, so that reading past its end
// is caught.
std::unique_ptr<char[]> phraseOf(const uint8_t* bytes, size_t n) {
    std::unique_ptr<char[]> phrase(new char[n + 1]);
    std::memcpy(phrase.get(), bytes, n);
    phrase[n] = '\0';
    return phrase;
}

void runLine(const char* phrase, Actor* self) {
    for (const char* event : EVENTS) evalCondText(phrase, event, self);
    execActionText(phrase, self);
    requireInvariants("a line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpLevelInPlay();
    size_t line = 0, start = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n') continue;
        std::unique_ptr<char[]> phrase = phraseOf(data + start, i - start);
        runLine(phrase.get(), contextActor(line++));
        start = i + 1;
    }
    update(started_world::FRAME_DT);
    requireInvariants("a frame");
    drawScene();
    std::string_view frame = encodeFrame();
    require(frame.size() <= size_t(FRAME_BYTES_MAX), "a frame longer than FRAME_BYTES_MAX");
    return 0;
}
