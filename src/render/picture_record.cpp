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

// Keeps each value it is given in its place in the record, and remembers
// whether any of them differed from what was kept.
struct Changes {
    bool any = false;
    template <typename T> void keep(T& kept, const T& now) {
        if (kept == now) return;
        kept = now;
        any = true;
    }
};

void noteActors(Changes& changes, const SceneState& scene) {
    int32_t drawn = 0, count = std::min(scene.actorCount, MAX_ACTORS);
    for (int32_t i = 0; i < count; i++) {
        const Actor& actor = scene.actors[i];
        if (!actor.active) continue;
        const DrawnActor now = {actor.sprite, actorPixelX(actor), actorPixelY(actor)};
        changes.keep(RECORD.actors[drawn++], now);
    }
    changes.keep(RECORD.actorCount, drawn);
}

void noteText(Changes& changes, DrawnText& kept, const TextItem& item) {
    changes.keep(kept.x, toPixel(item.x));
    changes.keep(kept.y, toPixel(item.y));
    changes.keep(kept.scale, textScale(item));
    if (std::strncmp(kept.text, item.text, sizeof kept.text) == 0) return;
    std::memcpy(kept.text, item.text, sizeof kept.text);
    changes.any = true;
}

void noteTexts(Changes& changes) {
    int32_t count = std::clamp(STATE.textCount, 0, MAX_TEXTS);
    for (int32_t i = 0; i < count; i++) noteText(changes, RECORD.texts[i], STATE.texts[i]);
    changes.keep(RECORD.textCount, count);
}

} // namespace

bool notePicture() {
    Changes changes;
    changes.keep(RECORD.noted, true);
    changes.keep(RECORD.scene, STATE.currentScene);
    changes.keep(RECORD.width, fbUsedWidth());
    changes.keep(RECORD.height, fbUsedHeight());
    changes.keep(RECORD.pointerX, STATE.pointerX);
    changes.keep(RECORD.pointerY, STATE.pointerY);
    if (const SceneState* scene = sceneSlot(STATE.currentScene)) noteActors(changes, *scene);
    noteTexts(changes);
    return changes.any;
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
