// The 320 x 240 RGBA picture and what draws into it.
#pragma once

#include "world/state.h"

#include <algorithm>
#include <cstdint>

extern uint8_t FB[SCREEN_WIDTH * SCREEN_HEIGHT * 4];

// The part of FB in use: STATE's fbWidth x fbHeight, never more than FB holds.
// Pixel (x, y) of it begins at byte (x + y * fbUsedWidth()) * 4.
inline int32_t fbUsedWidth() {
    return std::clamp(STATE.fbWidth, 0, SCREEN_WIDTH);
}
inline int32_t fbUsedHeight() {
    return std::clamp(STATE.fbHeight, 0, SCREEN_HEIGHT);
}

// A world or screen position as a pixel, truncated toward zero. Positions
// beyond what an int holds stay at its ends instead of overflowing, and a
// position that is not a number is drawn nowhere.
int32_t toPixel(float v);
// Where drawScene puts an actor's top-left corner: its position less the
// camera's, as a pixel.
inline int32_t actorPixelX(const Actor& actor) {
    return toPixel(actor.x - STATE.camX);
}
inline int32_t actorPixelY(const Actor& actor) {
    return toPixel(actor.y - STATE.camY);
}
// The scale drawScene draws a text at: its own, or the default for none.
inline int32_t textScale(const TextItem& item) {
    return item.scale > 0 ? item.scale : DEFAULT_TEXT_SCALE;
}

// One pixel, alpha-blended over what is there, dropped outside the screen.
void plotPixel(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a);
// Fills the picture with the background colour.
void clearFb();
// Draws image IMAGES[index] unscaled with its top-left corner at (x, y).
void blitImage(int32_t index, int32_t x, int32_t y);
// White 5 x 7 text, each font pixel a scale x scale block.
void drawTextFb(const char* text, int32_t x, int32_t y, int32_t scale);
// The green pointer cross centred on (x, y).
void drawCrosshair(int32_t x, int32_t y);
// Draws the current scene's picture into FB: background, active actors,
// texts, pointer. Does nothing while no scene is current.
void drawScene();
// Draws the current scene, its texts and the pointer, then prints the frame.
void render();
