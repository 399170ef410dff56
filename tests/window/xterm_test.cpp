// The game in a real terminal window: xterm on a private X server, keys
// typed as a keyboard types them, and the window's pixels read back.
#include "e2e/game_facts.h"
#include "e2e/picture.h"
#include "e2e/processes.h"
#include "started_world.h"
#include "window/terminal_window.h"
#include "window/x_display.h"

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

class Xterm : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing = missingForWindows(xterm());
        if (!missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(display_.start()) << "Xvfb did not start";
        terminal_.emplace(display_, xterm());
    }

    // Opens the window with the command and sees that its first screenshot
    // is the whole grid in the 6 x 13 font; skips the test where xterm lacks
    // the font. The caller goes on only while ready() holds.
    void open(const std::vector<std::string>& command, const std::vector<std::string>& env = {}) {
        ASSERT_TRUE(terminal_->start(command, env)) << "no xterm window:\n" << terminal_->log();
        std::optional<Screenshot> shot = terminal_->screenshot();
        if (terminal_->log().find("cannot load font") != std::string::npos)
            GTEST_SKIP() << "xterm lacks the fixed family's 6x13 font (Debian: xfonts-base):\n"
                         << terminal_->log();
        ASSERT_TRUE(shot && terminal_->wholeGrid(*shot))
            << "no screenshot of the whole grid: " << (shot ? shot->width : 0) << " x "
            << (shot ? shot->height : 0) << " pixels\n"
            << terminal_->log();
    }
    bool ready() const { return !HasFatalFailure() && !IsSkipped(); }

    // Waits until the window shows the whole picture expected, cell for cell.
    ::testing::AssertionResult showsPicture(const Screen& expected) {
        std::vector<CellColours> cells = everyCell(expected);
        Screenshot shot = terminal_->waitForShot(
            [&](const Screenshot& s) { return bool(cellsShow(terminal_->picture(s), cells)); });
        last_ = terminal_->picture(shot);
        return cellsShow(last_, cells);
    }

    XDisplay display_;
    std::optional<TerminalWindow> terminal_;
    Screen last_; // the picture of the last screenshot
};

TEST_F(Xterm, MenuPixelsShowTheFrameTheGameSentThroughThePalette) {
    open({gamePath()});
    if (!ready()) return;
    ASSERT_TRUE(showsPicture(menuAsDrawn(START_POINTER_X)));
    // The same cells as worked out by hand: the button and the crosshair on
    // the background, the texts somewhere in their boxes.
    EXPECT_TRUE(menuShows(last_, START_POINTER_X, START_POINTER_Y));
    EXPECT_TRUE(drawnIn(last_, MENU_TITLE));
    EXPECT_TRUE(drawnIn(last_, MENU_HINT));
}

TEST_F(Xterm, RightArrowKeysMoveTheCrosshairTwoCellsAPress) {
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

// What a shot shows where the prompt belongs, for failure messages: the
// start of the row below the picture, a character a cell: '#' the block
// cursor, '.' the same as the row's far end (blank), 'x' anything else.
std::string atThePrompt(const TerminalWindow& terminal, const Screenshot& shot) {
    std::string text = "row " + std::to_string(PROMPT_ROW) + ": ";
    for (int col = 0; col < 8; col++)
        text += terminal.blockCursor(shot, PROMPT_ROW, col) ? '#'
                : terminal.blank(shot, PROMPT_ROW, col)     ? '.'
                                                            : 'x';
    return text;
}

TEST_F(Xterm, QuitGivesTheShellBackWithItsCursorAndTheNextCommandRuns) {
    open({"bash", "--norc", "--noprofile", "-i"}, {"PS1=$ ", "GAME=" + gamePath()});
    if (!ready()) return;
    Screenshot prompt =
        terminal_->waitForShot([&](const Screenshot& s) { return !terminal_->blank(s, 0, 0); });
    ASSERT_FALSE(terminal_->blank(prompt, 0, 0)) << "no prompt";
    ASSERT_TRUE(terminal_->type("\"$GAME\"\n"));
    ASSERT_TRUE(showsPicture(menuAsDrawn(START_POINTER_X)));

    ASSERT_TRUE(terminal_->key("q"));
    auto shellBack = [&](const Screenshot& s) {
        return !terminal_->blank(s, PROMPT_ROW, 0) &&
               terminal_->blockCursor(s, PROMPT_ROW, CURSOR_COL);
    };
    Screenshot back = terminal_->waitForShot(shellBack);
    EXPECT_FALSE(terminal_->blank(back, PROMPT_ROW, 0)) << "no prompt below the picture:\n"
                                                        << atThePrompt(*terminal_, back);
    EXPECT_TRUE(terminal_->blockCursor(back, PROMPT_ROW, CURSOR_COL))
        << "no cursor after the prompt:\n"
        << atThePrompt(*terminal_, back);
    // The last picture stays above it.
    EXPECT_TRUE(cellsShow(terminal_->picture(back), everyCell(menuAsDrawn(START_POINTER_X))));

    ASSERT_TRUE(terminal_->type("touch ran\n"));
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(terminal_->dir() + "/ran"); }))
        << "the command typed after the game did not run";
}

} // namespace
