// A window's size in character cells, and the size the picture needs.
#pragma once

#include "render/terminal_frame.h"

#include <cstdint>

// A window's size in character cells; 0 x 0 when it cannot be known.
struct WindowSize {
    int32_t columns, lines;
    bool operator==(const WindowSize&) const = default;
};

// The picture's grid of cells, and the line below it where the cursor ends.
constexpr WindowSize WINDOW_NEEDED{GRID_COLUMNS, GRID_ROWS + 1};
