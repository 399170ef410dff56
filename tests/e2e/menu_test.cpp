// The menu as a player sees it in a terminal, and the crosshair that the
// arrow keys move over it.
#include "case_name.h"
#include "e2e/harness.h"
#include "e2e/picture.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

Screen waitForMenu(TmuxSession& tmux, const std::vector<CellColours>& pointer) {
    return tmux.waitForScreen([&](const Screen& s) { return bool(menuShows(s, pointer)); });
}

class MenuScreen : public TmuxTest {};

TEST_F(MenuScreen, FirstScreenShowsTheButtonTheTextsAndTheCrosshair) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.startGame());
    Screen screen = waitForMenu(tmux, crosshairAt(START_POINTER_X, START_POINTER_Y));
    EXPECT_TRUE(menuShows(screen, crosshairAt(START_POINTER_X, START_POINTER_Y)));
    EXPECT_TRUE(cellsShow(screen, shippedStartButton()))
        << "the shipped menu's first picture changed: its start button is not the one worked out "
           "by hand";
    EXPECT_TRUE(drawnIn(screen, MENU_TITLE));
    EXPECT_TRUE(drawnIn(screen, MENU_HINT));
    // Below the picture the 31st line is left alone, and the cursor is hidden.
    EXPECT_EQ(screen.at(30, 0).bg, DEFAULT_COLOUR);
    EXPECT_FALSE(tmux.cursorVisible());
    auto modes = terminalModes(tmux.paneTty());
    ASSERT_TRUE(modes);
    EXPECT_TRUE(isRaw(*modes));
}

// One arrow key walked to its edge of the 320 x 240 screen, from the start
// at (160, 120). The steps before the edge land on cell corners and show
// the plain crosshair; the last one is clipped to the edge.
struct Walk {
    const char* name;
    char key;     // final byte of ESC [ x
    char backKey; // the opposite arrow
    int dx, dy;   // pixels per press
    int steps;    // presses until the pointer reaches the edge
    std::vector<CellColours> atEdge;
    std::vector<CellColours> oneBack; // after one press of the opposite arrow
};

const Walk WALKS[] = {
    {"Right",
     'C',
     'D',
     8,
     0,
     20,
     // x = 319: the arm's last pixel in column 78, the centre in column 79.
     {{14, 79, BACKGROUND, 29}, {15, 78, 23, BACKGROUND}, {15, 79, 28, 23}},
     // x = 311: the arms span columns 76..78.
     {{14, 77, BACKGROUND, 29},
      {15, 76, 23, BACKGROUND},
      {15, 77, 28, 23},
      {15, 78, 29, BACKGROUND}}},
    {"Left",
     'D',
     'C',
     -8,
     0,
     20,
     // x = 0: the left arm is cut off.
     {{14, 0, BACKGROUND, 29}, {15, 0, 28, 23}, {15, 1, 23, BACKGROUND}},
     crosshairAt(8, START_POINTER_Y)},
    {"Up",
     'A',
     'B',
     0,
     -8,
     15,
     // y = 0: the upper arm is cut off.
     {{0, 39, 29, BACKGROUND}, {0, 40, 28, 23}, {0, 41, 23, BACKGROUND}},
     crosshairAt(START_POINTER_X, 8)},
    {"Down",
     'B',
     'A',
     0,
     8,
     15,
     // y = 239: the centre on the last pixel row, the lower arm cut off.
     {{29, 39, BACKGROUND, 29}, {29, 40, 23, 28}, {29, 41, BACKGROUND, 23}},
     // y = 231: the centre on the last row of row 28.
     {{28, 39, BACKGROUND, 29},
      {28, 40, 23, 28},
      {28, 41, BACKGROUND, 23},
      {29, 40, 29, BACKGROUND}}},
};

void PrintTo(const Walk& walk, std::ostream* out) {
    *out << walk.name;
}

class ArrowKeys : public TmuxTestWithParam<Walk> {};

TEST_P(ArrowKeys, MoveTheCrosshairEightPixelsAPressAndStopAtTheEdge) {
    const Walk& walk = GetParam();
    TmuxSession tmux;
    ASSERT_TRUE(tmux.startGame());
    ASSERT_TRUE(menuShows(waitForMenu(tmux, crosshairAt(START_POINTER_X, START_POINTER_Y)),
                          crosshairAt(START_POINTER_X, START_POINTER_Y)));
    int x = START_POINTER_X, y = START_POINTER_Y;
    for (int step = 1; step < walk.steps; step++) {
        x += walk.dx;
        y += walk.dy;
        ASSERT_TRUE(tmux.sendArrow(walk.key));
        ASSERT_TRUE(menuShows(waitForMenu(tmux, crosshairAt(x, y)), crosshairAt(x, y)))
            << "after " << step << " presses, the pointer at (" << x << ", " << y << ")";
    }
    ASSERT_TRUE(tmux.sendArrow(walk.key));
    ASSERT_TRUE(menuShows(waitForMenu(tmux, walk.atEdge), walk.atEdge)) << "at the edge";
    // Pressing on against the edge moves nothing: one press back then lands
    // one step inside, wherever the extra presses would have gone.
    for (int extra = 0; extra < 3; extra++) ASSERT_TRUE(tmux.sendArrow(walk.key));
    ASSERT_TRUE(tmux.sendArrow(walk.backKey));
    EXPECT_TRUE(menuShows(waitForMenu(tmux, walk.oneBack), walk.oneBack)) << "one press back";
}

INSTANTIATE_TEST_SUITE_P(Edges, ArrowKeys, ::testing::ValuesIn(WALKS), ByName());

} // namespace
