// The game in real terminal windows, one terminal emulator of the table
// after another, each on its private X server: keys typed as a keyboard
// types them, and the windows' pixels read back through each terminal's
// palette.
#include "case_name.h"
#include "e2e/game_facts.h"
#include "e2e/picture.h"
#include "e2e/processes.h"
#include "started_world.h"
#include "window/terminal_window.h"
#include "window/terminals.h"
#include "window/x_display.h"

#include "host/window_size.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace e2e;
using namespace window;

namespace {

// The menu as the game draws it, with the pointer at (x, 120): started the
// way main starts it and its first frames played, so that its texts are up.
Screen menuAsDrawn(int pointerX) {
    started_world::startGame();
    started_world::playFrames(2);
    STATE.pointerX = pointerX;
    drawScene();
    return parseCapture(std::string(encodeFrame()));
}

class Window : public ::testing::TestWithParam<TerminalProgram> {
  protected:
    void SetUp() override {
        std::string missing = missingForWindows(GetParam());
        if (!missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(display_.start()) << "Xvfb did not start";
        terminal_.emplace(display_, GetParam());
    }

    // Opens the window with the command and waits until a screenshot is the
    // whole grid in the row's font and size; skips the test where the
    // terminal says it cannot load its font. The caller goes on only while
    // ready() holds.
    void open(const std::vector<std::string>& command, const std::vector<std::string>& env = {}) {
        ASSERT_TRUE(terminal_->start(command, env)) << "no " << GetParam().name << " window:\n"
                                                    << terminal_->log();
        Screenshot shot =
            terminal_->waitForShot([&](const Screenshot& s) { return terminal_->wholeGrid(s); });
        if (terminal_->log().find("cannot load font") != std::string::npos)
            GTEST_SKIP() << GetParam().name << " lacks its font:\n" << terminal_->log();
        ASSERT_TRUE(terminal_->wholeGrid(shot))
            << "the window is not " << GetParam().columns << " x " << GetParam().lines
            << " cells of " << GetParam().cell.width << " x " << GetParam().cell.height
            << " pixels: it is " << shot.width << " x " << shot.height << " pixels ("
            << terminal_->keep(shot) << ")\n"
            << terminal_->log();
    }
    bool ready() const { return !HasFatalFailure() && !IsSkipped(); }

    // Waits until the window shows the whole picture expected, cell for cell.
    ::testing::AssertionResult showsPicture(const Screen& expected) {
        std::vector<CellColours> cells = everyCell(expected);
        Screenshot shot = terminal_->waitForShot(
            [&](const Screenshot& s) { return bool(cellsShow(terminal_->picture(s), cells)); });
        return seen(shot, cellsShow(terminal_->picture(shot), cells));
    }

    // The result, with the screenshot kept for a look when it failed.
    ::testing::AssertionResult seen(const Screenshot& shot, ::testing::AssertionResult result) {
        last_ = terminal_->picture(shot);
        if (!result)
            result << "\n(a colour in no palette reads as 1000000 + 0xRRGGBB)\n"
                   << GetParam().name << "'s window, " << shot.width << " x " << shot.height
                   << " pixels: " << terminal_->keep(shot);
        return result;
    }

    XDisplay display_;
    std::optional<TerminalWindow> terminal_;
    Screen last_; // the picture of the last screenshot
};

TEST_P(Window, MenuPixelsShowTheFrameTheGameSentThroughThePalette) {
    open({gamePath()});
    if (!ready()) return;
    ASSERT_TRUE(showsPicture(menuAsDrawn(START_POINTER_X)));
    // The same cells as worked out by hand: the button and the crosshair on
    // the background, the texts somewhere in their boxes.
    EXPECT_TRUE(menuShows(last_, START_POINTER_X, START_POINTER_Y));
    EXPECT_TRUE(drawnIn(last_, MENU_TITLE));
    EXPECT_TRUE(drawnIn(last_, MENU_HINT));
}

// Every index the game sends, 16 to 255, one cell each from the top left,
// three lines of 80: the colours the row says its terminal shows for them.
TEST_P(Window, ShowsEveryIndexTheGameSendsInTheColourItsRowGives) {
    constexpr int FIRST = 16, LAST = 255;
    open({"bash", "-c",
          "printf '\\033[?25l'; for i in $(seq " + std::to_string(FIRST) + " " +
              std::to_string(LAST) +
              "); do printf '\\033[48;5;%dm ' $i; done; printf '\\033[0m'; exec sleep 60"});
    if (!ready()) return;
    std::vector<CellColours> cells;
    for (int index = FIRST; index <= LAST; index++)
        cells.push_back(
            {(index - FIRST) / GRID_COLUMNS, (index - FIRST) % GRID_COLUMNS, index, index});
    Screenshot shot = terminal_->waitForShot(
        [&](const Screenshot& s) { return bool(cellsShow(terminal_->picture(s), cells)); });
    EXPECT_TRUE(seen(shot, cellsShow(terminal_->picture(shot), cells)));
}

TEST_P(Window, RightArrowKeysMoveTheCrosshairTwoCellsAPress) {
    open({gamePath()});
    if (!ready()) return;
    ASSERT_TRUE(showsPicture(menuAsDrawn(START_POINTER_X)));
    for (int press = 1; press <= 3; press++) {
        int x = START_POINTER_X + 8 * press;
        ASSERT_TRUE(terminal_->key("Right"));
        ASSERT_TRUE(showsPicture(menuAsDrawn(x))) << "after " << press << " presses";
        EXPECT_TRUE(menuShows(last_, x, START_POINTER_Y)) << "after " << press << " presses";
    }
}

// Run from a shell, the game leaves the screen with its last picture and the
// cursor on the line below it: the shell's prompt "$ " comes there, and the
// cursor after it.
constexpr int PROMPT_ROW = GRID_ROWS, CURSOR_COL = 2;

TEST_P(Window, QuitGivesTheShellBackWithItsCursorAndTheNextCommandRuns) {
    open({"bash", "--norc", "--noprofile", "-i"}, {"PS1=$ ", "GAME=" + gamePath()});
    if (!ready()) return;
    Screenshot prompt =
        terminal_->waitForShot([&](const Screenshot& s) { return !terminal_->blank(s, 0, 0); });
    ASSERT_FALSE(terminal_->blank(prompt, 0, 0)) << "no prompt: " << terminal_->keep(prompt);
    ASSERT_TRUE(terminal_->type("\"$GAME\"\n"));
    ASSERT_TRUE(showsPicture(menuAsDrawn(START_POINTER_X)));

    ASSERT_TRUE(terminal_->key("q"));
    auto shellBack = [&](const Screenshot& s) {
        return !terminal_->blank(s, PROMPT_ROW, 0) &&
               terminal_->blockCursor(s, PROMPT_ROW, CURSOR_COL);
    };
    Screenshot back = terminal_->waitForShot(shellBack);
    EXPECT_FALSE(terminal_->blank(back, PROMPT_ROW, 0))
        << "no prompt below the picture: " << terminal_->keep(back);
    EXPECT_TRUE(terminal_->blockCursor(back, PROMPT_ROW, CURSOR_COL))
        << "no cursor after the prompt: " << terminal_->keep(back);
    // The last picture stays above it.
    EXPECT_TRUE(
        seen(back, cellsShow(terminal_->picture(back), everyCell(menuAsDrawn(START_POINTER_X)))));

    ASSERT_TRUE(terminal_->type("touch ran\n"));
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(terminal_->dir() + "/ran"); }))
        << "the command typed after the game did not run";
}

// A window smaller than the picture needs, and one bigger, in cells.
constexpr WindowSize SMALLER{60, 20}, BIGGER{100, 36};

TEST_P(Window, MadeSmallerItShowsNoPictureAndMadeBiggerTheWholePictureAndNothingElse) {
    open({gamePath()});
    if (!ready()) return;
    const Screen menu = menuAsDrawn(START_POINTER_X);
    ASSERT_TRUE(showsPicture(menu));

    // Too small: the message in the terminal's own colours at the top left,
    // and not a cell of the picture.
    ASSERT_TRUE(terminal_->resize(SMALLER.columns, SMALLER.lines));
    auto messageOnly = [&](const Screenshot& s) {
        Screen cells = terminal_->picture(s);
        return terminal_->wholeGrid(s, SMALLER.columns, SMALLER.lines) &&
               !terminal_->blank(s, 0, 0) && !showsColour(cells, BACKGROUND) &&
               !showsColour(cells, BUTTON);
    };
    Screenshot small = terminal_->waitForShot(messageOnly);
    EXPECT_TRUE(seen(small, messageOnly(small) ? ::testing::AssertionSuccess()
                                               : ::testing::AssertionFailure()
                                                     << "not the message alone in "
                                                     << SMALLER.columns << " x " << SMALLER.lines
                                                     << " cells:\n"
                                                     << terminal_->picture(small).describe()));

    // Bigger than it needs: the whole picture at the top left, every cell
    // right of it and below it blank.
    ASSERT_TRUE(terminal_->resize(BIGGER.columns, BIGGER.lines));
    std::vector<CellColours> cells = everyCell(menu);
    auto blankAround = [&](const Screenshot& s) {
        for (int row = 0; row < BIGGER.lines; row++)
            for (int col = row < GRID_ROWS ? GRID_COLUMNS : 0; col < BIGGER.columns; col++)
                if (!terminal_->blank(s, row, col))
                    return ::testing::AssertionFailure()
                           << "cell (" << row << ", " << col << ") is not blank";
        return ::testing::AssertionSuccess();
    };
    auto wholePicture = [&](const Screenshot& s) {
        if (!terminal_->wholeGrid(s, BIGGER.columns, BIGGER.lines))
            return ::testing::AssertionFailure()
                   << "not " << BIGGER.columns << " x " << BIGGER.lines << " cells";
        ::testing::AssertionResult shown = cellsShow(terminal_->picture(s), cells);
        return shown ? blankAround(s) : shown;
    };
    Screenshot big =
        terminal_->waitForShot([&](const Screenshot& s) { return bool(wholePicture(s)); });
    EXPECT_TRUE(seen(big, wholePicture(big)));
}

INSTANTIATE_TEST_SUITE_P(In, Window, ::testing::ValuesIn(terminals()), ByName());

} // namespace
