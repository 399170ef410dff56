// Shared set-up for the drawing tests: STATE at its start values with every
// scene empty, and a framebuffer of zero bytes.
#pragma once

#include "render/framebuffer.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <array>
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

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&STATE), 0, sizeof STATE);
        initState();
        std::memset(FB, 0, sizeof FB);
    }
};
