// The palette indices that the picture's plain colours reach the terminal
// as: the background, the start button and the finish block. They are read
// from the game itself (the colour a cleared picture holds, the middle pixel
// of each sprite) and mapped as the frame encoder maps every colour, so the
// end-to-end tests and the tools look for what the game really sends.
#pragma once

#include "content/images.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"

#include <cstdint>
#include <cstring>

namespace picture_colours {

// The colour of the picture's background. Only the first pixel of FB is
// cleared to read it, and it and the picture's size are put back after, so
// a picture drawn in the same process is left as it was.
inline int32_t background() {
    uint8_t first[4];
    std::memcpy(first, FB, sizeof first);
    const int32_t width = STATE.fbWidth, height = STATE.fbHeight;
    STATE.fbWidth = STATE.fbHeight = 1;
    clearFb();
    const int32_t index = to256(FB[0], FB[1], FB[2]);
    std::memcpy(FB, first, sizeof first);
    STATE.fbWidth = width, STATE.fbHeight = height;
    return index;
}

// The colour of a sprite's middle pixel, where the button and the finish
// block are one plain colour.
inline int32_t middleOf(int32_t sprite) {
    const ImageDef& image = IMAGES[sprite];
    const uint8_t* pixel = &image.pixels[((image.height / 2) * image.width + image.width / 2) * 4];
    return to256(pixel[0], pixel[1], pixel[2]);
}

inline int32_t button() {
    return middleOf(SPRITE_BUTTON);
}

inline int32_t finish() {
    return middleOf(SPRITE_FINISH);
}

} // namespace picture_colours
