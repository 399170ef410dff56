// A window's size in character cells, and the size the picture needs.
#pragma once

#include <cstdint>

// A window's size in character cells; 0 x 0 when it cannot be known.
struct WindowSize {
    int32_t columns, lines;
    bool operator==(const WindowSize&) const = default;
};

// The picture is 80 x 30 cells, and the cursor ends on the line below it.
constexpr WindowSize WINDOW_NEEDED{80, 31};
