// Drawing the game's picture: pixels with alpha, sprites, 5 x 7 text and the
// pointer's cross, and the whole scene once a frame.
#include "render/framebuffer.h"

#include "content/font.h"
#include "content/images.h"
#include "render/terminal_frame.h"

#include <cmath>
#include <cstring>
#include <type_traits>

uint8_t FB[SCREEN_WIDTH * SCREEN_HEIGHT * 4];

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb BACKGROUND = {26, 26, 46};
constexpr Rgb TEXT_WHITE = {255, 255, 255};
constexpr Rgb CROSSHAIR_GREEN = {0, 255, 0};

constexpr int32_t CROSSHAIR_ARM = 4;

// One colour laid over the pixel at `pixel` with alpha a: nothing when a is 0
// or less, the colour itself from 255 up, else each channel blended and
// rounded down. The pixel becomes opaque.
void blendInto(uint8_t* pixel, int32_t r, int32_t g, int32_t b, int32_t a) {
    if (a <= 0) return;
    const int32_t colour[3] = {r, g, b};
    for (int32_t c = 0; c < 3; c++)
        pixel[c] = uint8_t(a >= 255 ? colour[c] : (pixel[c] * (255 - a) + colour[c] * a) / 255);
    pixel[3] = 255;
}

// plotPixel on coordinates that may lie far outside the screen: callers add
// offsets in 64 bits, so no sum overflows before the clipping.
void plotAt(int64_t x, int64_t y, int32_t r, int32_t g, int32_t b, int32_t a) {
    if (x < 0 || x >= fbUsedWidth() || y < 0 || y >= fbUsedHeight()) return;
    blendInto(&FB[(x + y * fbUsedWidth()) * 4], r, g, b, a);
}

// The part of a span of `length` pixels from `start` that lies in [0, end):
// its first and past-the-last offsets from `start`, first >= past when none.
struct Span {
    int64_t first, past;
};

Span visibleSpan(int64_t start, int64_t length, int64_t end) {
    return {std::max<int64_t>(0, -start), std::min<int64_t>(length, end - start)};
}

void plotOpaque(int64_t x, int64_t y, Rgb colour) {
    plotAt(x, y, colour.r, colour.g, colour.b, 255);
}

// One lit font pixel: a size x size block of white. Only its part on the
// screen is visited, so a huge scale costs no more than the screen itself.
void fillTextBlock(int64_t left, int64_t top, int32_t size) {
    int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + size, fbUsedWidth());
    int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + size, fbUsedHeight());
    for (int64_t y = y0; y < y1; y++)
        for (int64_t x = x0; x < x1; x++) plotOpaque(x, y, TEXT_WHITE);
}

void drawGlyph(const uint8_t* rows, int64_t left, int64_t top, int32_t scale) {
    for (int32_t row = 0; row < GLYPH_ROWS; row++)
        for (int32_t column = 0; column < GLYPH_COLUMNS; column++)
            if (rows[row] & (0x10 >> column))
                fillTextBlock(left + int64_t(column) * scale, top + int64_t(row) * scale, scale);
}

// Active actors in slot order, each unrotated at its position on screen.
void describeActors(DrawnPicture& picture, const SceneState& scene) {
    int32_t count = std::min(scene.actorCount, MAX_ACTORS);
    for (int32_t i = 0; i < count; i++) {
        const Actor& actor = scene.actors[i];
        if (!actor.active) continue;
        picture.actors[picture.actorCount++] = {actor.sprite, toPixel(actor.x - STATE.camX),
                                                toPixel(actor.y - STATE.camY)};
    }
}

// The on-screen texts in list order, in screen pixels, with no scale drawn at
// the default one.
void describeTexts(DrawnPicture& picture) {
    picture.textCount = std::clamp(STATE.textCount, 0, MAX_TEXTS);
    for (int32_t i = 0; i < picture.textCount; i++) {
        const TextItem& item = STATE.texts[i];
        DrawnText& drawn = picture.texts[i];
        drawn.x = toPixel(item.x);
        drawn.y = toPixel(item.y);
        drawn.scale = drawnTextScale(item.scale);
        std::memcpy(drawn.text, item.text, strnlen(item.text, sizeof item.text));
    }
}

// The description drawScene draws from.
DrawnPicture g_scenePicture;

} // namespace

void plotPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a) {
    plotAt(x, y, r, g, b, a);
}

// The top row pixel by pixel, then every other row as a copy of it: well
// ahead of each pixel on its own, the picture's largest drawing job every
// time it changes (BM_ClearFb in zephyr_bench).
void clearFb() {
    const uint8_t background[4] = {BACKGROUND.r, BACKGROUND.g, BACKGROUND.b, 255};
    const int32_t width = fbUsedWidth(), height = fbUsedHeight();
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t x = 0; x < width; x++) std::memcpy(&FB[x * 4], background, 4);
    for (int32_t y = 1; y < height; y++) std::memcpy(&FB[y * rowBytes], FB, rowBytes);
}

// The image's rows and columns that fall inside the picture are found first;
// only those are visited, each pixel blended as plotPixel blends it.
void blitImage(int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index >= IMAGE_COUNT) return;
    const ImageDef& image = IMAGES[index];
    const int32_t width = fbUsedWidth();
    const Span rows = visibleSpan(y, image.height, fbUsedHeight());
    const Span columns = visibleSpan(x, image.width, width);
    if (columns.first >= columns.past) return; // wholly off to one side
    for (int64_t i = rows.first; i < rows.past; i++) {
        const uint8_t* from = &image.pixels[(i * image.width + columns.first) * 4];
        uint8_t* to = &FB[(x + columns.first + (y + i) * width) * 4];
        for (int64_t j = columns.first; j < columns.past; j++, from += 4, to += 4)
            blendInto(to, from[0], from[1], from[2], from[3]);
    }
}

void drawTextFb(const char* text, int32_t x, int32_t y, int32_t scale) {
    if (scale <= 0) return;
    int64_t pen = x;
    for (const char* c = text; *c; c++, pen += int64_t(scale) * GLYPH_ADVANCE)
        drawGlyph(glyphOf(*c), pen, y, scale);
}

void drawCrosshair(int32_t x, int32_t y) {
    for (int32_t i = -CROSSHAIR_ARM; i <= CROSSHAIR_ARM; i++)
        plotOpaque(int64_t(x) + i, y, CROSSHAIR_GREEN);
    for (int32_t i = -CROSSHAIR_ARM; i <= CROSSHAIR_ARM; i++)
        plotOpaque(x, int64_t(y) + i, CROSSHAIR_GREEN);
}

bool describePicture(DrawnPicture& picture) {
    picture = {};
    const SceneState* scene = sceneSlot(STATE.currentScene);
    if (!scene) return false;
    picture.scene = STATE.currentScene;
    picture.width = fbUsedWidth();
    picture.height = fbUsedHeight();
    picture.pointerX = STATE.pointerX;
    picture.pointerY = STATE.pointerY;
    describeActors(picture, *scene);
    describeTexts(picture);
    return true;
}

// Compared byte for byte, a description must hold no padding.
static_assert(std::has_unique_object_representations_v<DrawnPicture>);

bool samePicture(const DrawnPicture& a, const DrawnPicture& b) {
    return std::memcmp(&a, &b, sizeof(DrawnPicture)) == 0;
}

// Later drawing covers earlier: actors in slot order, then the texts in list
// order, then the pointer on top of everything.
void drawPicture(const DrawnPicture& picture) {
    clearFb();
    for (int32_t i = 0; i < picture.actorCount; i++) {
        const DrawnActor& actor = picture.actors[i];
        blitImage(actor.sprite, actor.x, actor.y);
    }
    for (int32_t i = 0; i < picture.textCount; i++) {
        const DrawnText& text = picture.texts[i];
        drawTextFb(text.text, text.x, text.y, text.scale);
    }
    drawCrosshair(picture.pointerX, picture.pointerY);
}

void drawScene() {
    if (describePicture(g_scenePicture)) drawPicture(g_scenePicture);
}

void render() {
    if (!sceneSlot(STATE.currentScene)) return;
    drawScene();
    printFrame();
}
