// What the game's picture looks like as terminal cells, worked out by hand.
//
// A cell stands for 4 x 8 pixels: its upper half averages pixel rows 8r..8r+3
// of columns 4c..4c+3, its lower half rows 8r+4..8r+7. The average goes
// through the 256-colour rule: all channels above 240 give 231; a spread
// above 7 gives 16 + 36R + 6G + B with each level (v * 5 + 127) / 255;
// otherwise the grey ramp 232 + average / 10 (16 for an average up to 7).
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "e2e/game_facts.h"
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

struct CellColours {
    int row, col, upper, lower;
};

// A rectangle of cells, both corners included.
struct Box {
    int row0, col0, row1, col1;
    bool contains(int row, int col) const {
        return row >= row0 && row <= row1 && col >= col0 && col <= col1;
    }
};

// The boxes of cells that the menu's texts cover, one a text in the order
// shown, as the menu's first update shows them in the same game played
// headless (the state put back after). The font's shapes are not pinned
// down, only where they may draw.
std::vector<Box> menuTextBoxes();
inline const std::vector<Box> MENU_TEXTS = menuTextBoxes();
// The menu's title and hint: its first two texts (an empty box for none).
inline const Box MENU_TITLE = MENU_TEXTS.size() > 0 ? MENU_TEXTS[0] : Box{0, 0, -1, -1};
inline const Box MENU_HINT = MENU_TEXTS.size() > 1 ? MENU_TEXTS[1] : Box{0, 0, -1, -1};

// The cells the templates' sprites cover, drawn alone at their default
// places on the background, in that order, by the game's own drawing and
// encoding: what the content makes of them, whatever their images, colours
// and places.
std::vector<CellColours> drawnAlone(const std::vector<const Template*>& templates);
// The cells of the texts STATE shows now, drawn alone on the background as
// drawnAlone draws sprites.
std::vector<CellColours> textsDrawnAlone();
// The cells that the level's counter covers: the box of the texts of the
// level's first update, as the same game played headless shows them (the
// state put back after). An empty box when the start button does not reach
// the level.
Box levelCounterBox();
// The level's template of that name (a failure, and a template without an
// image, when there is none).
const Template& levelTemplate(const char* name);

// The menu's start button as drawnAlone draws it.
std::vector<CellColours> startButton();
// The shipped start button, worked out by hand: 16 x 16 at (120, 150) in
// (51, 255, 102), palette 83, on columns 30..33. Its top two pixel rows fill
// half of row 18's lower half and its last two half of row 20's lower half:
// (38, 140, 74) gives levels 1, 3, 1, that is 71.
std::vector<CellColours> shippedStartButton();

// The level's finish block as drawnAlone draws it.
std::vector<CellColours> finishBlock();

// The crosshair (9 green pixels across, 9 down) centred on a pointer whose x
// is a multiple of 4 and y of 8, away from the edges. In a half of 16 pixels
// 4 green ones average (19, 83, 34) = 29, 7 green (14, 126, 25) = 28 and one
// green (24, 40, 43) = 23.
std::vector<CellColours> crosshairAt(int x, int y);
// Whether the pointer has walked onto the start button (onStartButton): the
// crosshair's left arm shows beside it, the one cell of the crosshair that
// stays clear of the button.
bool pointerOnStartButton(const Screen& screen);

// Cells given as rows of "upper/lower" pairs, the first at (row, col).
std::vector<CellColours> cellBlock(int row, int col, const std::vector<std::string>& rows);

// Holds when every listed cell shows its colours and every other cell shows
// the background; cells inside an ignored box may show anything (a listed
// cell there too).
::testing::AssertionResult screenShows(const Screen& screen, const std::vector<CellColours>& cells,
                                       const std::vector<Box>& ignored = {});

// The menu as screenShows sees it: the start button and the pointer's cells
// (the crosshair at (x, y), or the cells given), the background elsewhere,
// the title's and the hint's cells left open.
::testing::AssertionResult menuShows(const Screen& screen, const std::vector<CellColours>& pointer);
::testing::AssertionResult menuShows(const Screen& screen, int pointerX, int pointerY);

// Holds when every listed cell shows its colours, whatever the others show.
::testing::AssertionResult cellsShow(const Screen& screen, const std::vector<CellColours>& cells);

// Holds when some half of some cell shows the colour.
bool showsColour(const Screen& screen, int colour);

// Holds when some cell inside the box is not plain background: something is
// drawn there.
bool drawnIn(const Screen& screen, const Box& box);

// Every cell of the picture's 80 x 30 on a screen: to compare one screen
// with another, whole.
std::vector<CellColours> everyCell(const Screen& screen);

// The cells of several pictures together.
std::vector<CellColours> joined(std::initializer_list<std::vector<CellColours>> parts);

} // namespace e2e
