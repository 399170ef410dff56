// A click on the start button, as a player makes it: the pointer walked onto
// the button with the arrow keys, then Enter, Space or e. The level shows.
#include "e2e/harness.h"
#include "e2e/picture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace e2e;

namespace {

// The sprites of the level's first frame, worked out from their pixel maps
// over the background. The player and the gun over it stand at (160, 120),
// the finish block at (280, 120), and the five enemies at their start
// places. Enemy3 at (216, 198) and Enemy4 at (104, 198) fall on the cell grid
// alike, so they share their cells.
std::vector<CellColours> playerAndGun() {
    return cellBlock(15, 40,
                     {"59/59 59/102 59/145 59/145 59/103 59/59",
                      "60/102 245/242 102/102 102/102 242/102 103/248",
                      "103/60 138/247 145/145 146/145 244/247 248/59"});
}

std::vector<CellColours> enemyAt160x24() {
    return cellBlock(3, 40,
                     {"59/103 102/245 59/250 102/145 59/249 59/59",
                      "103/102 244/109 103/109 103/245 102/102 103/145",
                      "102/102 109/109 146/145 146/145 103/102 145/103"});
}

std::vector<CellColours> enemyAt251x90() {
    return cellBlock(11, 63,
                     {"59/102 59/247 59/249 59/247 59/102 59/59",
                      "247/145 102/103 242/146 102/146 249/109 59/102",
                      "145/145 103/103 103/187 103/187 109/109 102/102",
                      "102/59 60/59 59/59 60/59 102/59 59/59"});
}

std::vector<CellColours> enemyAt69x90() {
    return cellBlock(11, 17,
                     {"59/59 59/248 59/248 59/248 59/248 59/59",
                      "102/59 244/248 102/110 102/146 102/109 145/247",
                      "59/59 248/248 110/146 103/223 103/109 247/247",
                      "59/59 102/59 60/59 59/59 60/59 102/59"});
}

std::vector<CellColours> enemyAtY198(int col) {
    return cellBlock(25, col,
                     {"60/145 248/102 247/243 248/102 145/145 59/102",
                      "102/102 109/109 110/109 146/103 103/102 145/145",
                      "102/59 109/66 146/60 223/60 103/59 145/60"});
}

// The finish block, 16 x 16 at (280, 120) in (51, 255, 255): palette 87 on
// rows 15 and 16, columns 70..73.
std::vector<CellColours> shippedFinishBlock() {
    return cellBlock(15, 70, {"87/87 87/87 87/87 87/87", "87/87 87/87 87/87 87/87"});
}

std::vector<CellColours> firstLevelFrame() {
    return joined({playerAndGun(), enemyAt160x24(), enemyAt251x90(), enemyAtY198(54),
                   enemyAtY198(26), enemyAt69x90(), shippedFinishBlock(),
                   crosshairAt(onStartButton().x, onStartButton().y)});
}

// Shows one recorded frame in a fresh emulator and reads it back.
Screen replay(const std::string& frame) {
    TmuxSession tmux;
    writeFile(tmux.dir() + "/frame", frame);
    const std::string done = shellQuote(tmux.dir() + "/done");
    if (!tmux.start("cat " + shellQuote(tmux.dir() + "/frame") + " && : > " + done +
                    " && exec sleep 600"))
        return {};
    waitUntil([&] { return std::filesystem::exists(tmux.dir() + "/done"); });
    return tmux.screen();
}

struct Click {
    const char* name;
    const char* key;
};

void PrintTo(const Click& click, std::ostream* out) {
    *out << click.name;
}

class StartButton : public TmuxTestWithParam<Click> {};

TEST_P(StartButton, ClickShowsTheLevel) {
    TmuxSession tmux;
    const std::string recording = tmux.dir() + "/output";
    ASSERT_TRUE(tmux.startGame());
    ASSERT_TRUE(tmux.record(recording));
    ASSERT_TRUE(tmux.sendBytes(toStartButton()));
    // The pointer's left arm, just off the button, shows that it arrived.
    Screen menu = tmux.waitForScreen([](const Screen& s) { return pointerOnStartButton(s); });
    ASSERT_TRUE(pointerOnStartButton(menu)) << menu.describe(17, 21, 26, 36);

    ASSERT_TRUE(tmux.sendBytes(GetParam().key));
    // The enemies move, but the player, the gun on it, the finish block and
    // the pointer stay put, and the counter is shown.
    const std::vector<CellColours> still =
        joined({drawnAlone({&levelTemplate("Player"), &levelTemplate("Gun")}), finishBlock(),
                crosshairAt(onStartButton().x, onStartButton().y)});
    const Box counter = levelCounterBox();
    ASSERT_LE(counter.row0, counter.row1) << "the level's first update shows no text";
    Screen level = tmux.waitForScreen(
        [&](const Screen& s) { return cellsShow(s, still) && drawnIn(s, counter); });
    EXPECT_TRUE(cellsShow(level, still));
    EXPECT_TRUE(drawnIn(level, counter)) << level.describe(counter.row0, counter.row1, 0, 30);
    EXPECT_FALSE(showsColour(level, BUTTON)) << "the button is still there";

    // The first frame of the level, read back by an emulator of its own:
    // everything where the level places it, before anything has moved.
    std::vector<std::string> frames = splitFrames(readFile(recording));
    size_t first = 0;
    while (first < frames.size() && !showsTheLevel(frames[first])) first++;
    ASSERT_LT(first, frames.size()) << "no frame shows the finish block";
    ASSERT_GT(first, 0u) << "the recording begins inside the level";
    EXPECT_NE(frames[first - 1].find(backgroundOf(BUTTON)), std::string::npos)
        << "the frame before the level is not the menu";
    EXPECT_TRUE(screenShows(replay(frames[first]), firstLevelFrame()))
        << "the shipped level's first picture changed: it is not the one worked out by hand";
}

INSTANTIATE_TEST_SUITE_P(Keys, StartButton,
                         ::testing::Values(Click{"Enter", "\r"}, Click{"Space", " "},
                                           Click{"e", "e"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
