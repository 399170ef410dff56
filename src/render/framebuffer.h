// The 320 x 240 RGBA picture and what draws into it.
#pragma once

#include "content/font.h"
#include "world/state.h"

#include <algorithm>
#include <cmath>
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
inline int32_t toPixel(float v) {
    if (std::isnan(v)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v < -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

// The glyph of a byte; bytes without one are drawn as "?".
inline const uint8_t* glyphOf(char c) {
    uint8_t byte = uint8_t(c);
    if (byte < 32 || byte > 126) byte = '?';
    return &FONT5X7[(byte - 32) * GLYPH_ROWS];
}

// The size of a font pixel of a text of this scale: a scale below 1 is drawn
// at the default one.
inline int32_t drawnTextScale(int32_t scale) {
    return scale > 0 ? scale : DEFAULT_TEXT_SCALE;
}

// Everything drawScene draws, read from the world in one walk: the scene, the
// size of the picture, each active actor's sprite and top-left pixel (its
// position less the camera's), each text with its pixel position and the
// scale it is drawn at, and the pointer. Drawing reads the picture from this
// alone, so two pictures with equal descriptions are the same picture.
struct DrawnActor {
    int32_t sprite, x, y;
};
struct DrawnText {
    int32_t x, y, scale;
    char text[sizeof TextItem::text]; // zero after the text's last byte
};
struct DrawnPicture {
    int32_t scene, width, height, pointerX, pointerY;
    int32_t actorCount, textCount; // the entries in use; the rest are zero
    DrawnActor actors[MAX_ACTORS];
    DrawnText texts[MAX_TEXTS];
};
// Describes the current scene's picture; false, with the picture all zero,
// while no scene is current.
bool describePicture(DrawnPicture& picture);
// Whether two descriptions are alike in every byte: every field, the ones
// added later too, with nothing in between that could differ unseen.
bool samePicture(const DrawnPicture& a, const DrawnPicture& b);
// Draws a described picture into FB: background, actors, texts, pointer. The
// primitives clip to STATE's picture size, the one described with it.
void drawPicture(const DrawnPicture& picture);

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
// Describes the current scene's picture and draws it into FB. Does nothing
// while no scene is current.
void drawScene();
// Draws the current scene, its texts and the pointer, then prints the frame
// with printFrame. Only a test of it draws this way: the game's loop takes
// its frames from pictureFrame (picture_record.h) and sends them through its
// output queue (host/frame_output.h), and the benchmarks, the headless
// players and the other tests call drawScene and encodeFrame.
void render();
