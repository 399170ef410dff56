// The game's sprites. The player, the gun, the bullet and the enemy are kept
// here as character maps, as they were drawn; the compiler turns each map into
// RGBA bytes, so what is stored is exactly what the maps show. The button and
// the finish block are plain squares of one colour.
#include "content/images.h"

#include <array>
#include <string_view>

namespace {

// The colour a map character stands for, always opaque. '.' is transparent.
struct Ink {
    // Compared exactly, so a small letter does not match its capital in the legend.
    char symbol;
    uint8_t r, g, b;
};

// clang-format off
constexpr Ink LEGEND[] = {
    {'H', 0xff, 0xff, 0xff},    {'R', 0xcc, 0x99, 0x99},
    {'Q', 0x43, 0x43, 0x43},    {'V', 0xcc, 0x99, 0xff},
    {'L', 0x99, 0x99, 0xcc},    {'Y', 0xff, 0xcc, 0x33},
    {'G', 0x86, 0x86, 0x86},    {'D', 0xcc, 0x66, 0x66},
    {'S', 0xff, 0xcc, 0x99},    {'B', 0x66, 0x99, 0xcc},
    {'P', 0xcc, 0xcc, 0xff},    {'N', 0x66, 0x66, 0xcc},
};
// clang-format on

} // namespace

// clang-format off
constexpr const char* const IMAGE_MAPS[MAPPED_IMAGE_COUNT][MAP_SIDE] = {
    // 0 "player"
    {
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "......HHHHHHHHHHHHH.....",
        ".....HHHHHHHHHHHHHHH....",
        "....HHHQQQQQHQQQQQHHH...",
        "...HHHQQQQQQQQQQQQQHHH..",
        "...HHQQQLLLQQQGGGQQQHH..",
        "...HHQQLSSSLQGGGGGQQHH..",
        "...HHQQLSSSLQQQQGGQQHH..",
        "...HHQQLSSSLLLLLQGQQHHH.",
        "..HHHQQQLLLLLLLLQQQQQHH.",
        "..HHQQQQQLLQLLQLQSSQQHH.",
        "..HHQQSQQLLLLLLLLSSQQHH.",
        "..HHQQQSQLLLLLLLLQQQQHH.",
        "..HHHQQSQLLLLGGGQQQQHHH.",
        "...HHQQSQLLLLLLLQQHHHH..",
        "...HHQQSQLLLPPPLQQHHH...",
        "...HHQQQRLLLPPPLQQHH....",
        "...HHHQQQLLLGGGQQQHH....",
        "....HHHQQLLQGGQQQHH.....",
    },
    // 1 "gun"
    {
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "......QQQQ...QQQ........",
        "......QQQQQQQQQQQQ......",
        "......QQLQQQQQLQQQ......",
        "......QQQVVLLLLLQQ......",
        "......QQYVVQQQQQQQ......",
        "......QQYYQQQQQQQQ......",
        "......QQQQQQ............",
        ".......QQQQ.............",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
    },
    // 2 "bullet"
    {
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "..........QQQQ..........",
        ".........QQQQQQ.........",
        ".........QQHHQQ.........",
        ".........QQHHQQ.........",
        ".........QQQQQQ.........",
        "..........QQQQ..........",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
    },
    // 3 "enemy"
    {
        "........................",
        "........................",
        "........................",
        "....HHHHHH..HHHHHH......",
        "...HHHHHHHHHHHHHHHH.....",
        "..HHHQQQQHHHHQQQQHHH....",
        "..HHQQQQQQHHQQQQQQHHH...",
        "..HHQQRRQQQHQQDDQQQHH...",
        "..HHQQRRRQQQQQDDDQQHH...",
        "..HHQQQRRQQQQQQDDQQHHH..",
        "..HHHQQBBBBBBBBBBQQQHH..",
        "...HHQQBBBBBBBBBBBQQHH..",
        "...HHQQBBHBBSSBBHBQQHH..",
        "...HHQQBBBBBSSBBBBQQHH..",
        "...HHQQBBQHQQQQHQBQQHH..",
        "...HHQQBBQQQQQQQQBQQHH..",
        "...HHQQBBBBBBBBBBBQQHH..",
        "...HHQQBBBBBBBBBBBQQHH..",
        "...HHQQBBBBSSSSBBBQQHH..",
        "...HHQQNNBSSSSSSBBQQHH..",
        "...HHQQBBBSSSSSSBBQQHH..",
        "...HHQQNNBSSSSSSBBQQHH..",
        "...HHQQBBBQQQQNNNQQQHH..",
        "...HHQQBBQQQQQNNQQQHH...",
    },
};
// clang-format on

namespace {

// Has no entry in LEGEND, so decode must test for it before it calls inkOf.
constexpr char TRANSPARENT = '.';
constexpr int32_t TILE_SIDE = 16;

// Four bytes a pixel, row after row: a side of 24 gives 2304 bytes, a side of 16 gives 1024.
template <int32_t Side> using Pixels = std::array<uint8_t, Side * Side * 4>;

// A map character outside the legend is not a constant expression, so a slip
// in a map stops the build instead of drawing a wrong pixel.
consteval Ink inkOf(char symbol) {
    // The first match wins, so a letter entered twice in LEGEND would keep its earlier colour.
    for (const Ink& ink : LEGEND)
        if (ink.symbol == symbol) return ink;
    throw "a character map uses a character that is not in the legend";
}

// The parameter is a reference to an array, which makes the 24 rows part of its type. A map with
// fewer rows would have null pointers at its end, and building a string_view from one is no
// constant expression, so that stops the build too.
consteval Pixels<MAP_SIDE> decode(const char* const (&map)[MAP_SIDE]) {
    Pixels<MAP_SIDE> pixels{}; // transparent: all four bytes 0
    for (int32_t y = 0; y < MAP_SIDE; y++) {
        std::string_view row = map[y];
        // Tested before any character is read: a short row would be read past its end, and a long
        // one would lose its right edge without notice.
        if (row.size() != MAP_SIDE) throw "a character map row is not 24 characters long";
        for (int32_t x = 0; x < MAP_SIDE; x++) {
            // Skipping is enough, because the array began as zeros and a transparent pixel is
            // 0,0,0,0.
            if (row[x] == TRANSPARENT) continue;
            Ink ink = inkOf(row[x]);
            // The pixel number times four bytes. The player's first H is at x 6, y 6, so it starts
            // at byte (6 * 24 + 6) * 4 = 600 and fills bytes 600 to 603.
            uint8_t* pixel = &pixels[(y * MAP_SIDE + x) * 4];
            pixel[0] = ink.r;
            pixel[1] = ink.g;
            pixel[2] = ink.b;
            // Alpha is 255 here and 0 in skipped pixels; a map cannot make a half-transparent one.
            pixel[3] = 255;
        }
    }
    return pixels;
}

// A colour component, 0 to 255; any other stops the build.
consteval uint8_t component(int32_t value) {
    // The parameter is wider than a byte so that a wrong value still shows here: as a uint8_t, 256
    // would already have become 0 and -1 would have become 255.
    if (value < 0 || value > 255) throw "a colour component is 0 to 255";
    return uint8_t(value);
}

// Builds a square of TILE_SIDE with every pixel opaque, so the middle pixel that picture_colours
// reads has the same colour as the rest.
consteval Pixels<TILE_SIDE> solid(int32_t red, int32_t green, int32_t blue) {
    const uint8_t r = component(red), g = component(green), b = component(blue);
    Pixels<TILE_SIDE> pixels{};
    // With one colour, rows and columns do not matter, so a single index runs over all 256 pixels;
    // the last one, 255, fills bytes 1020 to 1023.
    for (int32_t i = 0; i < TILE_SIDE * TILE_SIDE; i++) {
        pixels[i * 4 + 0] = r;
        pixels[i * 4 + 1] = g;
        pixels[i * 4 + 2] = b;
        pixels[i * 4 + 3] = 255;
    }
    return pixels;
}

// IMAGES keeps bare pointers into these arrays, so they have to be constants that last as long as
// the program. The sprite index also picks the map, so the maps in IMAGE_MAPS must stand in the
// order of the SPRITE_ constants.
constexpr Pixels<MAP_SIDE> PLAYER = decode(IMAGE_MAPS[SPRITE_PLAYER]);
constexpr Pixels<MAP_SIDE> GUN = decode(IMAGE_MAPS[SPRITE_GUN]);
constexpr Pixels<MAP_SIDE> BULLET = decode(IMAGE_MAPS[SPRITE_BULLET]);
constexpr Pixels<MAP_SIDE> ENEMY = decode(IMAGE_MAPS[SPRITE_ENEMY]);
// Green as 51, 255, 102. The finish block below differs from it in the blue byte alone, 255
// instead of 102, so changing either colour can bring the two close together.
constexpr Pixels<TILE_SIDE> BUTTON = solid(0x33, 0xff, 0x66);
constexpr Pixels<TILE_SIDE> FINISH = solid(0x33, 0xff, 0xff);

} // namespace

// The position in this table is the sprite index; actions find an image by
// its name, matched exactly.
constexpr ImageDef IMAGES[IMAGE_COUNT] = {
    {"player", MAP_SIDE, MAP_SIDE, PLAYER.data()},
    {"gun", MAP_SIDE, MAP_SIDE, GUN.data()},
    {"bullet", MAP_SIDE, MAP_SIDE, BULLET.data()},
    {"enemy", MAP_SIDE, MAP_SIDE, ENEMY.data()},
    {"Button", TILE_SIDE, TILE_SIDE, BUTTON.data()},
    {"Finish", TILE_SIDE, TILE_SIDE, FINISH.data()},
};
// Wrapped in string_view to compare the letters, since == on two char pointers compares addresses.
// Swapping two rows of IMAGES, or changing a capital such as the B of Button, stops the build;
// sizes and pixels are not compared.
static_assert(std::string_view(IMAGES[SPRITE_PLAYER].name) == "player" &&
                  std::string_view(IMAGES[SPRITE_GUN].name) == "gun" &&
                  std::string_view(IMAGES[SPRITE_BULLET].name) == "bullet" &&
                  std::string_view(IMAGES[SPRITE_ENEMY].name) == "enemy" &&
                  std::string_view(IMAGES[SPRITE_BUTTON].name) == "Button" &&
                  std::string_view(IMAGES[SPRITE_FINISH].name) == "Finish",
              "each sprite index names its image");
