// zephyr_replay [FRAMES [SEED]]: plays the game headless for FRAMES frames
// (3000 by default) on the replay's input from SEED (1 by default; see
// play/picture_replay.h) and prints one line a frame: its number, the current
// scene, a hash of the world and a hash and the length of the frame the
// terminal gets. Two builds that print the same lines showed the same frames,
// byte for byte, from the same world: its numbers' bits, alike whatever the
// processor's byte order. tools/replay_compare.sh builds this against an older
// engine as well and compares the two. zephyr_replay_same_maths is this with
// same_maths.cpp in place of the maths library's float functions, the same on
// every processor (.ci/cross compares the worlds of the architectures with it).
//
// The frame is made as the build's game loop makes it: with the picture
// record where the engine has one (a picture that has not changed is not
// drawn again), else drawn and encoded every frame.
#include "picture_replay.h"

#if __has_include("render/picture_record.h")
#include "render/picture_record.h"
#define HAS_PICTURE_RECORD 1
#endif
#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "world/state.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

// FNV-1a, 64 bits. Numbers are hashed as their bits in little-endian order,
// the lowest byte first, so that the same world hashes alike on every
// processor, whatever its byte order; a float's bits are hashed exactly.
struct Hash {
    uint64_t value = 0xcbf29ce484222325ull;
    void bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; i++) value = (value ^ p[i]) * 0x100000001b3ull;
    }
    template <typename T> void add(const T& v) {
        static_assert(std::is_arithmetic_v<T>, "a number, hashed by its bits");
        using Bits = std::conditional_t<
            sizeof v == 1, uint8_t,
            std::conditional_t<sizeof v == 2, uint16_t,
                               std::conditional_t<sizeof v == 4, uint32_t, uint64_t>>>;
        static_assert(sizeof(Bits) == sizeof v);
        Bits bits = std::bit_cast<Bits>(v);
        uint8_t little[sizeof v];
        for (size_t i = 0; i < sizeof v; i++) little[i] = uint8_t(bits >> (8 * i));
        bytes(little, sizeof little);
    }
    void text(const char* s, size_t most) { bytes(s, strnlen(s, most)); }
};

// A reference to an actor as scene and slot, the same in every build.
int64_t actorIndex(const Actor* actor) {
    for (int32_t s = 0; s < MAX_SCENES; s++) {
        const Actor* first = STATE.scenes[s].actors;
        if (actor >= first && actor < first + MAX_ACTORS) return s * MAX_ACTORS + (actor - first);
    }
    return -1;
}

void hashActor(Hash& h, const Actor& a) {
    if (a.tmpl) h.text(a.tmpl->name, sizeof a.tmpl->name);
    h.add(a.x), h.add(a.y), h.add(a.angle), h.add(a.active), h.add(a.sprite), h.add(a.w),
        h.add(a.h);
}

void hashVariables(Hash& h, const Variable* vars, int32_t count) {
    h.add(count);
    for (int32_t i = 0; i < count && i < MAX_VARS; i++)
        h.text(vars[i].name, sizeof vars[i].name), h.add(vars[i].value);
}

void hashScene(Hash& h, const SceneState& scene) {
    hashVariables(h, scene.vars, scene.varCount);
    h.add(scene.timerCount);
    for (int32_t i = 0; i < scene.timerCount && i < MAX_TIMERS; i++) {
        const Timer& t = scene.timers[i];
        h.text(t.name, sizeof t.name), h.add(t.remaining), h.add(t.fired);
    }
    h.add(scene.actorCount);
    for (int32_t i = 0; i < scene.actorCount && i < MAX_ACTORS; i++) hashActor(h, scene.actors[i]);
    h.add(scene.pairCount);
    for (int32_t i = 0; i < scene.pairCount && i < MAX_PAIRS; i++)
        h.add(actorIndex(scene.pairs[i].first)), h.add(actorIndex(scene.pairs[i].second));
    h.add(scene.started);
}

// Every field of the world, references as slots and names up to their end.
uint64_t worldHash() {
    Hash h;
    h.bytes(STATE.keys, sizeof STATE.keys);
    h.add(STATE.running), h.add(STATE.fbWidth), h.add(STATE.fbHeight);
    h.add(STATE.camX), h.add(STATE.camY), h.add(actorIndex(STATE.followTarget));
    h.add(STATE.followOffsetX), h.add(STATE.followOffsetY), h.add(STATE.followLerp);
    for (const SceneState& scene : STATE.scenes) hashScene(h, scene);
    hashVariables(h, STATE.globalVars, STATE.globalVarCount);
    h.add(STATE.textCount);
    for (int32_t i = 0; i < STATE.textCount && i < MAX_TEXTS; i++) {
        const TextItem& t = STATE.texts[i];
        h.text(t.name, sizeof t.name), h.text(t.text, sizeof t.text);
        h.add(t.x), h.add(t.y), h.add(t.scale);
    }
    h.bytes(STATE.built, sizeof STATE.built);
    h.add(STATE.currentScene), h.add(STATE.pointerX), h.add(STATE.pointerY), h.add(STATE.clicked);
    return h.value;
}

std::string_view frameOfThisBuild() {
    if (!sceneSlot(STATE.currentScene)) return {};
#ifdef HAS_PICTURE_RECORD
    return pictureFrame();
#else
    drawScene();
    return encodeFrame();
#endif
}

} // namespace

int main(int argc, char** argv) {
    int64_t frames = argc > 1 ? std::atoll(argv[1]) : 3000;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    picture_replay::Play play(seed);
    for (int64_t f = 0; f < frames; f++) {
        play.frame();
        std::string_view frame = frameOfThisBuild();
        Hash picture;
        picture.bytes(frame.data(), frame.size());
        std::printf("%lld scene %d world %016llx frame %016llx %zu\n", (long long)f,
                    STATE.currentScene, (unsigned long long)worldHash(),
                    (unsigned long long)picture.value, frame.size());
    }
    return 0;
}
