// The record of what the last picture was drawn from, compared and renewed
// field by field each frame. A frame at rest costs this walk over the actors
// and texts instead of drawing 76 800 pixels and encoding 2 400 cells.
#include "render/picture_record.h"

#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "world/state.h"

#include <algorithm>
#include <cstring>

namespace {

struct DrawnActor {
    int32_t sprite, x, y;
    bool operator==(const DrawnActor&) const = default;
};

struct DrawnText {
    int32_t x, y, scale;
    char text[sizeof TextItem::text];
};

struct PictureRecord {
    bool noted;
    int32_t scene, width, height, pointerX, pointerY;
    int32_t actorCount, textCount;
    DrawnActor actors[MAX_ACTORS];
    DrawnText texts[MAX_TEXTS];
};

PictureRecord RECORD;

// The encoded frame of the picture noted last.
char FRAME_BYTES[FRAME_BUFFER_BYTES];
std::string_view LAST_FRAME;

// Keeps `now` in `kept`; true when they differed.
template <typename T> bool keep(T& kept, const T& now) {
    if (kept == now) return false;
    kept = now;
    return true;
}

bool noteActors(const SceneState& scene) {
    bool changed = false;
    int32_t drawn = 0, count = std::min(scene.actorCount, MAX_ACTORS);
    for (int32_t i = 0; i < count; i++) {
        const Actor& actor = scene.actors[i];
        if (!actor.active) continue;
        const DrawnActor now = {actor.sprite, actorPixelX(actor), actorPixelY(actor)};
        changed |= keep(RECORD.actors[drawn++], now);
    }
    return keep(RECORD.actorCount, drawn) || changed;
}

bool noteText(DrawnText& kept, const TextItem& item) {
    bool changed = keep(kept.x, toPixel(item.x)) | keep(kept.y, toPixel(item.y)) |
                   keep(kept.scale, textScale(item));
    if (std::strncmp(kept.text, item.text, sizeof kept.text) == 0) return changed;
    std::memcpy(kept.text, item.text, sizeof kept.text);
    return true;
}

bool noteTexts() {
    bool changed = false;
    int32_t count = std::clamp(STATE.textCount, 0, MAX_TEXTS);
    for (int32_t i = 0; i < count; i++) changed |= noteText(RECORD.texts[i], STATE.texts[i]);
    return keep(RECORD.textCount, count) || changed;
}

} // namespace

bool notePicture() {
    const SceneState* scene = sceneSlot(STATE.currentScene);
    bool changed = keep(RECORD.noted, true) | keep(RECORD.scene, STATE.currentScene) |
                   keep(RECORD.width, fbUsedWidth()) | keep(RECORD.height, fbUsedHeight()) |
                   keep(RECORD.pointerX, STATE.pointerX) | keep(RECORD.pointerY, STATE.pointerY);
    if (scene) changed |= noteActors(*scene);
    return noteTexts() || changed;
}

void forgetPicture() {
    RECORD.noted = false;
}

std::string_view pictureFrame() {
    if (!sceneSlot(STATE.currentScene)) {
        forgetPicture();
        return {};
    }
    if (notePicture()) {
        drawScene();
        LAST_FRAME = encodeFrameInto(FRAME_BYTES);
    }
    return LAST_FRAME;
}
