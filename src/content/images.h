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
