// The six sprite images: RGBA bytes, rows top down, transparent = 0,0,0,0.
#pragma once

#include <cstdint>

struct ImageDef {
    const char* name;
    int32_t width, height;
    const uint8_t* pixels;
};

constexpr int32_t IMAGE_COUNT = 6;
extern const ImageDef IMAGES[IMAGE_COUNT];

// Images 0 to 3 are drawn as character maps of 24 rows of 24 characters, top
// row first, one character a pixel: '.' is transparent and every letter an
// opaque colour of the legend in images.cpp. Their pixels are decoded from
// these maps when the game is compiled.
constexpr int32_t MAPPED_IMAGE_COUNT = 4;
constexpr int32_t MAP_SIDE = 24;
extern const char* const IMAGE_MAPS[MAPPED_IMAGE_COUNT][MAP_SIDE];
