/*
 * Turns what the game's own drawing code produces into lists of terminal cells, and checks
 * captured screens against such lists. cellsDrawnBy is the core: it draws into the global FB,
 * encodes the frame and parses it back into cells, and the sprite and text helpers hand it their
 * drawing. The box functions first play a headless game on the global STATE and put the old state
 * back afterwards. Because they share these globals and keep their saved copies in static storage,
 * they must not run on two threads at once. The checks compare whole screens or only the listed
 * cells, and describe the screen when they fail.
 */
#include "e2e/picture.h"

#include "content_facts.h"
#include "picture_colours.h"
#include "render/framebuffer.h"
#include "rules/update.h"
#include "started_world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace e2e {

namespace {

// The cells that differ from the background once `draw` has drawn on a
// cleared picture, as the game encodes it; FB is put back after.
template <typename Draw> std::vector<CellColours> cellsDrawnBy(Draw draw) {
    // One static copy serves every call with the same kind of draw, so a draw must not call back
    // into its own cellsDrawnBy.
    static uint8_t kept[sizeof FB];
    std::memcpy(kept, FB, sizeof FB);
    const int32_t width = STATE.fbWidth, height = STATE.fbHeight;
    // Sets a fixed picture size, so that the cells do not depend on the size STATE had before.
    STATE.fbWidth = SCREEN_WIDTH, STATE.fbHeight = SCREEN_HEIGHT;
    clearFb();
    draw();
    // The frame's opening sequence is cut off, since only the rows after it are parsed.
    const std::string frame(encodeFrame().substr(FRAME_START.size()));
    std::memcpy(FB, kept, sizeof FB);
    STATE.fbWidth = width, STATE.fbHeight = height;

    const Screen drawn = parseCapture(frame);
    const int background = picture_colours::background();
    std::vector<CellColours> cells;
    for (int row = 0; row < GRID_ROWS; row++)
        for (int col = 0; col < GRID_COLUMNS; col++) {
            const Cell& cell = drawn.at(row, col);
            // A cell drawn in exactly the background's colours is not listed, as it cannot be told
            // from an untouched one.
            if (cell.upper() != background || cell.lower() != background)
                cells.push_back({row, col, cell.upper(), cell.lower()});
        }
    return cells;
}

// The box of the cells, empty (row1 < row0) for none.
Box boxOf(const std::vector<CellColours>& cells) {
    // Starts inside out, so the first cell sets all four corners: a single cell (5, 7) gives {5,
    // 7, 5, 7}. With no cells row1 stays below row0, and loops over the box do nothing.
    Box box{GRID_ROWS, GRID_COLUMNS, -1, -1};
    for (const CellColours& cell : cells) {
        box.row0 = std::min(box.row0, cell.row);
        box.col0 = std::min(box.col0, cell.col);
        box.row1 = std::max(box.row1, cell.row);
        box.col1 = std::max(box.col1, cell.col);
    }
    return box;
}

// The box of each text STATE shows, in their order.
std::vector<Box> textBoxes() {
    // The loop overwrites the first text and the count, so it works from a copy. STATE is left
    // holding just the last text, and the caller has to restore it.
    const std::vector<TextItem> texts(STATE.texts, STATE.texts + STATE.textCount);
    std::vector<Box> boxes;
    for (const TextItem& text : texts) {
        STATE.texts[0] = text;
        STATE.textCount = 1;
        // A text that draws nothing still adds its empty box, which keeps the boxes' indices equal
        // to the texts'.
        boxes.push_back(boxOf(textsDrawnAlone()));
    }
    return boxes;
}

} // namespace

std::vector<CellColours> drawnAlone(const std::vector<const Template*>& templates) {
    return cellsDrawnBy([&] {
        // The sprites go into one picture, so a cell that several of them touch is listed once,
        // with its final colours.
        for (const Template* tmpl : templates)
            blitImage(tmpl->sprite, int32_t(tmpl->x), int32_t(tmpl->y));
    });
}

std::vector<CellColours> textsDrawnAlone() {
    return cellsDrawnBy([] {
        for (int32_t i = 0; i < STATE.textCount; i++) {
            const TextItem& text = STATE.texts[i];
            drawTextFb(text.text, int32_t(text.x), int32_t(text.y), text.scale);
        }
    });
}

Box levelCounterBox() {
    static State kept;
    kept = STATE;
    started_world::startGame();
    // Stays empty (row1 < row0) when the level is not entered; STATE is restored in that case too.
    Box box{0, 0, -1, -1};
    if (started_world::enterLevel()) {
        update(started_world::FRAME_DT);
        box = boxOf(textsDrawnAlone());
    }
    STATE = kept;
    return box;
}

// The header initialises MENU_TEXTS with this, so it can run before main. It therefore starts the
// game itself and counts on no test having done so.
std::vector<Box> menuTextBoxes() {
    static State kept;
    kept = STATE;
    started_world::startGame();
    update(started_world::FRAME_DT);
    // Must come before STATE is put back, since textBoxes reads the texts from STATE.
    const std::vector<Box> boxes = textBoxes();
    STATE = kept;
    return boxes;
}

const Template& levelTemplate(const char* name) {
    if (const Template* found = content_facts::templateNamed(started_world::LEVEL, name))
        return *found;
    // ADD_FAILURE does not leave the function, so a reference that outlives the call is still
    // needed; the static empty template provides it.
    ADD_FAILURE() << "the level has no template " << name;
    static const Template none{};
    return none;
}

std::vector<CellColours> startButton() {
    return drawnAlone({&started_world::startButton()});
}

std::vector<CellColours> shippedStartButton() {
    std::vector<CellColours> cells;
    // Pixels 120 to 135 across are columns 30 to 33, and 150 to 165 down are rows 18 to 20. The
    // full colour (51, 255, 102) has levels 1, 5 and 2, so 16 + 36 + 30 + 2 = 84; the half-covered
    // halves give 16 + 36 + 18 + 1 = 71.
    for (int col = 30; col <= 33; col++) {
        cells.push_back({18, col, BACKGROUND, 71});
        cells.push_back({19, col, 84, 84});
        cells.push_back({20, col, 84, 71});
    }
    return cells;
}

std::vector<CellColours> finishBlock() {
    return drawnAlone({&levelTemplate("Finish")});
}

std::vector<CellColours> crosshairAt(int x, int y) {
    // For a pointer at (128, 152) this is row 19, column 32. The horizontal arm covers pixels 124
    // to 132, that is all of column 31, all of column 32 and one pixel of column 33. The vertical
    // arm covers 148 to 156: the lower half of row 18, the upper half of row 19 and one pixel row
    // of its lower half.
    int row = y / 8, col = x / 4;
    return {
        {row - 1, col, BACKGROUND, 29}, // the upper arm: 4 pixels in the lower half
        {row, col - 1, 29, BACKGROUND}, // the left arm: 4 pixels
        {row, col, 28, 23},             // the centre column: 4 across and 3 up, then 1 down
        {row, col + 1, 23, BACKGROUND}, // the right arm's last pixel
    };
}

bool pointerOnStartButton(const Screen& screen) {
    // Index 1 is the left arm, so this depends on the order of the list in crosshairAt.
    const CellColours arm = crosshairAt(onStartButton().x, onStartButton().y)[1];
    const Cell& cell = screen.at(arm.row, arm.col);
    return cell.upper() == arm.upper && cell.lower() == arm.lower;
}

std::vector<CellColours> cellBlock(int row, int col, const std::vector<std::string>& rows) {
    std::vector<CellColours> cells;
    for (size_t i = 0; i < rows.size(); i++) {
        std::istringstream in(rows[i]);
        std::string pair;
        // Pairs are split at white space and take successive columns: with col 30, "29/16 28/23"
        // fills columns 30 and 31. A number that does not parse stays 0.
        for (int j = 0; in >> pair; j++) {
            int upper = 0, lower = 0;
            std::sscanf(pair.c_str(), "%d/%d", &upper, &lower);
            cells.push_back({row + int(i), col + j, upper, lower});
        }
    }
    return cells;
}

::testing::AssertionResult screenShows(const Screen& screen, const std::vector<CellColours>& cells,
                                       const std::vector<Box>& ignored) {
    std::map<std::pair<int, int>, std::pair<int, int>> expected;
    // When a position is listed twice, the later entry replaces the earlier one.
    for (const CellColours& cell : cells) expected[{cell.row, cell.col}] = {cell.upper, cell.lower};
    std::string wrong;
    int faults = 0;
    for (int row = 0; row < GRID_ROWS; row++) {
        for (int col = 0; col < GRID_COLUMNS; col++) {
            bool skip = false;
            // Ignored boxes are tested before the expected colours are looked up, so they win over
            // a listed cell.
            for (const Box& box : ignored) skip = skip || box.contains(row, col);
            if (skip) continue;
            auto found = expected.find({row, col});
            std::pair<int, int> want = found == expected.end()
                                           ? std::pair<int, int>{BACKGROUND, BACKGROUND}
                                           : found->second;
            std::pair<int, int> got{screen.at(row, col).upper(), screen.at(row, col).lower()};
            if (got == want) continue;
            // Every differing cell is counted, but only the first 12 are spelled out, which keeps
            // the message readable when a whole screen is off.
            if (++faults <= 12)
                wrong += "  cell (" + std::to_string(row) + ", " + std::to_string(col) +
                         "): want " + std::to_string(want.first) + "/" +
                         std::to_string(want.second) + ", shows " + std::to_string(got.first) +
                         "/" + std::to_string(got.second) + "\n";
        }
    }
    if (faults == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults << " cells differ:\n"
                                         << wrong << "screen:\n"
                                         << screen.describe();
}

::testing::AssertionResult menuShows(const Screen& screen,
                                     const std::vector<CellColours>& pointer) {
    // The pointer's cells come last so that they replace the button's where both list the same
    // position, as the crosshair is drawn over the button.
    return screenShows(screen, joined({startButton(), pointer}), MENU_TEXTS);
}

::testing::AssertionResult menuShows(const Screen& screen, int pointerX, int pointerY) {
    return menuShows(screen, crosshairAt(pointerX, pointerY));
}

::testing::AssertionResult cellsShow(const Screen& screen, const std::vector<CellColours>& cells) {
    // Each entry is checked by itself, so unlike in screenShows a position listed twice with
    // different colours cannot pass.
    std::string wrong;
    for (const CellColours& cell : cells) {
        const Cell& got = screen.at(cell.row, cell.col);
        if (got.upper() == cell.upper && got.lower() == cell.lower) continue;
        wrong += "  cell (" + std::to_string(cell.row) + ", " + std::to_string(cell.col) +
                 "): want " + std::to_string(cell.upper) + "/" + std::to_string(cell.lower) +
                 ", shows " + std::to_string(got.upper()) + "/" + std::to_string(got.lower()) +
                 "\n";
    }
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cells differ:\n"
                                         << wrong << "screen:\n"
                                         << screen.describe();
}

bool showsColour(const Screen& screen, int colour) {
    for (int row = 0; row < GRID_ROWS; row++)
        for (int col = 0; col < GRID_COLUMNS; col++)
            if (screen.at(row, col).upper() == colour || screen.at(row, col).lower() == colour)
                return true;
    return false;
}

bool drawnIn(const Screen& screen, const Box& box) {
    // Both corners are included, and an empty box gives false without reading a cell.
    for (int row = box.row0; row <= box.row1; row++)
        for (int col = box.col0; col <= box.col1; col++)
            if (screen.at(row, col).upper() != BACKGROUND ||
                screen.at(row, col).lower() != BACKGROUND)
                return true;
    return false;
}

std::vector<CellColours> everyCell(const Screen& screen) {
    // Background cells are listed too; without them cellsShow would not notice something extra
    // drawn on the other screen.
    std::vector<CellColours> cells;
    for (int row = 0; row < GRID_ROWS; row++)
        for (int col = 0; col < GRID_COLUMNS; col++)
            cells.push_back({row, col, screen.at(row, col).upper(), screen.at(row, col).lower()});
    return cells;
}

std::vector<CellColours> joined(std::initializer_list<std::vector<CellColours>> parts) {
    // Order and duplicates are kept, and screenShows relies on that order to decide which entry
    // counts.
    std::vector<CellColours> all;
    for (const std::vector<CellColours>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace e2e
