// Shared set-up for the drawing tests: STATE at its start values with every
// scene empty, and a framebuffer of zero bytes.
#pragma once

#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using Pixel = std::array<int, 4>; // r, g, b, a

constexpr Pixel BACKGROUND_PIXEL = {26, 26, 46, 255};
constexpr Pixel WHITE_PIXEL = {255, 255, 255, 255};
constexpr Pixel GREEN_PIXEL = {0, 255, 0, 255};

inline Pixel pixelAt(int x, int y) {
    const uint8_t* p = &FB[(x + y * STATE.fbWidth) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline void setPixel(int x, int y, Pixel colour) {
    uint8_t* p = &FB[(x + y * STATE.fbWidth) * 4];
    for (int c = 0; c < 4; c++) p[c] = uint8_t(colour[c]);
}

// The whole framebuffer, to compare pictures or to see that nothing changed.
inline std::string fbBytes() {
    return std::string(reinterpret_cast<const char*>(FB), sizeof FB);
}

// Compares two frames, reporting only where they first differ.
inline testing::AssertionResult sameFrame(std::string_view actual, std::string_view expected) {
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) at++;
    if (at == actual.size() && at == expected.size()) return testing::AssertionSuccess();
    size_t from = at < 20 ? 0 : at - 20;
    return testing::AssertionFailure()
           << "frames of " << actual.size() << " and " << expected.size()
           << " bytes first differ at byte " << at << ":\n  actual   ..."
           << testing::PrintToString(std::string(actual.substr(from, 60))) << "\n  expected ..."
           << testing::PrintToString(std::string(expected.substr(from, 60)));
}

// ---- The plain encoder --------------------------------------------------------
// What a frame should look like, spelled out cell by cell: the palette index
// of each cell's upper and lower half.
struct Cell {
    int top, bottom;
};
using Grid = std::array<std::array<Cell, 80>, 30>;

inline Grid gridOf(int index) {
    Grid grid;
    for (auto& row : grid) row.fill({index, index});
    return grid;
}

// The average of a half's 16 pixels of FB, as a palette index.
inline int halfIndex(int row, int column, bool lower) {
    int sum[3] = {0, 0, 0};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            Pixel p = pixelAt(column * 4 + x, row * 8 + (lower ? 4 : 0) + y);
            for (int c = 0; c < 3; c++) sum[c] += p[c];
        }
    return to256(sum[0] / 16, sum[1] / 16, sum[2] / 16);
}

// The cells of the whole picture in FB, every half averaged.
inline Grid gridOfPicture() {
    Grid grid;
    for (int row = 0; row < 30; row++)
        for (int column = 0; column < 80; column++)
            grid[row][column] = {halfIndex(row, column, false), halfIndex(row, column, true)};
    return grid;
}

// The frame's bytes by the plain rule: home, then each cell formatted, a
// one-colour cell as a coloured space, and each row ended.
inline std::string frameOf(const Grid& grid) {
    std::string frame = "\x1b[H";
    for (const auto& row : grid) {
        for (Cell cell : row) {
            if (cell.top == cell.bottom)
                frame += "\x1b[48;5;" + std::to_string(cell.bottom) + "m ";
            else
                frame += "\x1b[38;5;" + std::to_string(cell.top) + "m\x1b[48;5;" +
                         std::to_string(cell.bottom) + "m\xe2\x96\x80";
        }
        frame += "\x1b[0m\n";
    }
    return frame;
}

// ---- A scene to draw ----------------------------------------------------------
// An actor in the current scene's next slot.
inline Actor& addActor(int sprite, float x, float y, uint8_t active = 1) {
    SceneState& scene = STATE.scenes[STATE.currentScene];
    Actor& actor = scene.actors[scene.actorCount++];
    actor = {};
    actor.sprite = sprite;
    actor.x = x;
    actor.y = y;
    actor.active = active;
    return actor;
}

// A text at the end of the on-screen list.
inline void addText(const char* text, float x, float y, int32_t scale) {
    TextItem& item = STATE.texts[STATE.textCount++];
    item = {};
    std::snprintf(item.name, sizeof item.name, "T%d", STATE.textCount);
    std::snprintf(item.text, sizeof item.text, "%s", text);
    item.x = x;
    item.y = y;
    item.scale = scale;
}

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
        initState();
        std::memset(FB, 0, sizeof FB);
    }
};
