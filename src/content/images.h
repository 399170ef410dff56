// The sprite images, IMAGE_COUNT of them: RGBA bytes, rows top down, transparent = 0,0,0,0.
#pragma once

#include <cstdint>

struct ImageDef {
    const char* name;
    int32_t width, height;
    const uint8_t* pixels;
};

constexpr int32_t IMAGE_COUNT = 6;
extern const ImageDef IMAGES[IMAGE_COUNT];

// The sprite indices of the images, the order of IMAGES; any other index means
// no image and a box of NO_IMAGE_SIDE x NO_IMAGE_SIDE.
constexpr int32_t SPRITE_PLAYER = 0, SPRITE_GUN = 1, SPRITE_BULLET = 2, SPRITE_ENEMY = 3,
                  SPRITE_BUTTON = 4, SPRITE_FINISH = 5;
constexpr int32_t NO_SPRITE = -1;
constexpr int32_t NO_IMAGE_SIDE = 16;

// The first MAPPED_IMAGE_COUNT images are drawn as character maps of 24 rows
// of 24 characters, top row first, one character a pixel: '.' is transparent
// and every letter an opaque colour of the legend in images.cpp. Their pixels
// are decoded from these maps when the game is compiled.
constexpr int32_t MAPPED_IMAGE_COUNT = 4;
constexpr int32_t MAP_SIDE = 24;
extern const char* const IMAGE_MAPS[MAPPED_IMAGE_COUNT][MAP_SIDE];
