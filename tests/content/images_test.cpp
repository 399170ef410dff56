/*
 * Checks the decoded sprite pixels against expectations held outside the decoder. Mapped images
 * are compared pixel by pixel with their character maps, each character turned into RGBA through a
 * palette kept here, so a changed map colour must be changed here too. Opaque counts and the two
 * solid squares are compared with literal numbers.
 */
#include "content/images.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The colours the maps are drawn in, written the way the artist named them.
struct Colour {
    char symbol;
    const char* hex; // "#rrggbb"
};

constexpr Colour PALETTE[] = {
    {'H', "#ffffff"}, {'Q', "#434343"}, {'L', "#9999cc"}, {'G', "#868686"},
    {'S', "#ffcc99"}, {'P', "#ccccff"}, {'R', "#cc9999"}, {'V', "#cc99ff"},
    {'Y', "#ffcc33"}, {'D', "#cc6666"}, {'B', "#6699cc"}, {'N', "#6666cc"},
};

// The four RGBA bytes a map character stands for.
std::array<int, 4> expectedPixel(char symbol) {
    // Transparent means all four bytes are zero, so colour left under a zero alpha fails the
    // comparison.
    if (symbol == '.') return {0, 0, 0, 0};
    for (const Colour& colour : PALETTE) {
        if (colour.symbol != symbol) continue;
        // Skips the '#': "#ffcc99" parses to 0xffcc99, which splits into 255, 204, 153.
        long rgb = std::strtol(colour.hex + 1, nullptr, 16);
        return {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff), 255};
    }
    ADD_FAILURE() << "character '" << symbol << "' is not in the palette";
    // No stored byte can be -1, so an unknown character also fails the pixel comparison.
    return {-1, -1, -1, -1};
}

std::array<int, 4> storedPixel(const ImageDef& image, int x, int y) {
    // Rows run one after another, four bytes a pixel: at width 16, pixel (2,1) starts at byte 72.
    const uint8_t* p = &image.pixels[(y * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int opaqueCount(const ImageDef& image) {
    int count = 0;
    for (int i = 0; i < image.width * image.height; i++) count += image.pixels[i * 4 + 3] == 255;
    return count;
}

} // namespace

TEST(Images, DecodedSpritesAreExactlyTheirMaps) {
    for (int i = 0; i < MAPPED_IMAGE_COUNT; i++) {
        SCOPED_TRACE(IMAGES[i].name);
        ASSERT_EQ(IMAGES[i].width, MAP_SIDE);
        ASSERT_EQ(IMAGES[i].height, MAP_SIDE);
        for (int y = 0; y < MAP_SIDE; y++) {
            // Checked before the row is indexed, as a short row would be read past its end.
            ASSERT_EQ(std::strlen(IMAGE_MAPS[i][y]), size_t(MAP_SIDE)) << "row " << y;
            for (int x = 0; x < MAP_SIDE; x++)
                ASSERT_EQ(storedPixel(IMAGES[i], x, y), expectedPixel(IMAGE_MAPS[i][y][x]))
                    << "pixel " << x << "," << y;
        }
    }
}

TEST(Images, OpaquePixelCountsMatchTheDrawings) {
    // Fixed numbers catch an edited map, which the comparison above would accept once the pixels
    // follow it.
    EXPECT_EQ(opaqueCount(IMAGES[0]), 332);
    EXPECT_EQ(opaqueCount(IMAGES[1]), 77);
    EXPECT_EQ(opaqueCount(IMAGES[2]), 32);
    EXPECT_EQ(opaqueCount(IMAGES[3]), 389);
}

TEST(Images, ButtonAndFinishAreSolidSquares) {
    // The shipped look: the colours solid() was given, in their order.
    const std::array<int, 4> button = {51, 255, 102, 255}, finish = {51, 255, 255, 255};
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            ASSERT_EQ(storedPixel(IMAGES[SPRITE_BUTTON], x, y), button)
                << "the shipped start button's look changed: pixel " << x << "," << y;
            ASSERT_EQ(storedPixel(IMAGES[SPRITE_FINISH], x, y), finish)
                << "the shipped finish block's look changed: pixel " << x << "," << y;
        }
}
