// The game in windows of every size: a plain message and a pause while the
// window is too small for the picture, a clean picture after it grows, and
// in a window big enough the very frames the game has always sent.
#include "case_name.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "e2e/shell_session.h"

#include "host/main_loop.h"
#include "host/terminal_codes.h"
#include "host/window.h"
#include "host/window_size.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"
#include "rules/update.h"
#include "size_message.h"
#include "started_world.h"
#include "world/state.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace e2e;

namespace {

const std::string HIDE_AND_CLEAR(::HIDE_AND_CLEAR);
const std::string CLEAR(CLEAR_SCREEN);
const std::string HOME(FRAME_START);

std::string sizeText(int columns, int lines) {
    return std::to_string(columns) + "x" + std::to_string(lines);
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Bytes as the pane's program wrote them reach the recording through the
// terminal's output processing, which puts a carriage return before every
// line feed.
std::string throughTerminal(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The game in a tmux pane of a chosen size, everything it writes recorded
// from its first byte: the pane's shell waits for a go file until the window
// has its size and the recording runs, and once the game has ended leaves
// its exit status in a file.
class SizedGame {
  public:
    // `first` is a shell command that runs in the window just before the game.
    SizedGame(int columns, int lines, const std::string& first = ":") {
        const std::string d = shellQuote(tmux.dir());
        const std::string waitForGo =
            "i=0; until [ -e " + d + "/go ] || [ $i -ge 1000 ]; do sleep 0.01; i=$((i+1)); done";
        const std::string keepStatus =
            "echo $? > " + d + "/status.part && mv " + d + "/status.part " + d + "/status";
        writeFile(tmux.dir() + "/run.sh", waitForGo + "\n" + first + "\n" + shellQuote(gamePath()) +
                                              "\n" + keepStatus + "\nexec sleep 120\n");
        started_ = tmux.start("exec /bin/sh " + shellQuote(tmux.dir() + "/run.sh")) &&
                   tmux.resize(columns, lines) && tmux.record(tmux.dir() + "/output");
        modesBefore_ = terminalModes(tmux.paneTty());
        if (started_) writeFile(tmux.dir() + "/go", "");
    }

    bool started() const { return started_ && modesBefore_.has_value(); }
    std::string output() const { return readFile(tmux.dir() + "/output"); }
    std::optional<int> status() const {
        std::string text = readFile(tmux.dir() + "/status");
        if (text.empty()) return std::nullopt;
        return std::atoi(text.c_str());
    }
    std::optional<int> waitForStatus() {
        waitUntil([&] { return status().has_value(); });
        return status();
    }
    // The terminal as the game found it, once the game has ended.
    ::testing::AssertionResult terminalAsBefore() {
        auto now = terminalModes(tmux.paneTty());
        if (!now || !sameModes(*modesBefore_, *now))
            return ::testing::AssertionFailure() << "the terminal's modes differ";
        if (!waitUntil([&] { return tmux.cursorVisible(); }))
            return ::testing::AssertionFailure() << "the cursor stays hidden";
        return ::testing::AssertionSuccess();
    }

    TmuxSession tmux;

  private:
    bool started_ = false;
    std::optional<termios> modesBefore_;
};

bool showsMessage(const Screen& screen, int columns, int lines) {
    return screen.find(sizeText(columns, lines)).has_value() &&
           screen.find(sizeText(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines)).has_value();
}

// Nothing of a picture: every cell a character in the terminal's own colours.
::testing::AssertionResult noPictureCell(const Screen& screen) {
    for (size_t row = 0; row < screen.rows.size(); row++)
        for (size_t col = 0; col < screen.rows[row].size(); col++) {
            const Cell& cell = screen.rows[row][col];
            if (cell.ch == UPPER_HALF_BLOCK || cell.fg != DEFAULT_COLOUR ||
                cell.bg != DEFAULT_COLOUR)
                return ::testing::AssertionFailure()
                       << "a picture cell at row " << row << ", column " << col;
        }
    return ::testing::AssertionSuccess();
}

// Every cell below and right of the 80 x 30 picture is a blank.
::testing::AssertionResult blankAroundThePicture(const Screen& screen) {
    for (size_t row = 0; row < screen.rows.size(); row++)
        for (size_t col = 0; col < screen.rows[row].size(); col++) {
            if (row < GRID_ROWS && col < GRID_COLUMNS) continue;
            const Cell& cell = screen.rows[row][col];
            if (cell.ch != " " || cell.fg != DEFAULT_COLOUR || cell.bg != DEFAULT_COLOUR)
                return ::testing::AssertionFailure()
                       << "row " << row << ", column " << col << " shows '" << cell.ch << "' in "
                       << cell.fg << "/" << cell.bg;
        }
    return ::testing::AssertionSuccess();
}

bool showsMenu(const Screen& screen) {
    return menuShows(screen, START_POINTER_X, START_POINTER_Y);
}

// ---- The game's own frames, made here by the same engine -------------------

using started_world::FRAME_DT;

// The menu as every frame of it shows it while nobody presses a key.
std::string menuFrame() {
    started_world::startGame();
    started_world::playFrames(1);
    drawScene();
    return throughTerminal(encodeFrame());
}

// Plays the level from a click on the start button, frame by frame, until `before` has been
// drawn; true when the frame after it is `after`. Nothing in the level
// depends on the time step, so the frames are the game's own.
bool levelGoesOn(const std::string& before, const std::string& after) {
    started_world::startGame();
    started_world::playFrames(1);
    STATE.pointerX = onStartButton().x;
    STATE.pointerY = onStartButton().y;
    STATE.clicked = 1;
    for (int frame = 0; frame < 2000; frame++) {
        update(FRAME_DT);
        drawScene();
        if (throughTerminal(encodeFrame()) != before) continue;
        update(FRAME_DT);
        drawScene();
        return throughTerminal(encodeFrame()) == after;
    }
    ADD_FAILURE() << "the level never showed the frame before the pause";
    return false;
}

// ---- Too small from the start ------------------------------------------------

struct WindowSizeCase {
    int columns, lines;
};

void PrintTo(const WindowSizeCase& size, std::ostream* out) {
    *out << sizeText(size.columns, size.lines);
}

class SmallWindow : public TmuxTestWithParam<WindowSizeCase> {};

TEST_P(SmallWindow, ShowsOnlyTheMessageScrollsNothingAndQuitsOnQ) {
    const int columns = GetParam().columns, lines = GetParam().lines;
    SizedGame game(columns, lines);
    ASSERT_TRUE(game.started());
    waitUntil([&] { return showsMessage(game.tmux.wholeScreen(), columns, lines); });
    Screen screen = game.tmux.wholeScreen();
    ASSERT_TRUE(showsMessage(screen, columns, lines)) << screen.text(0) << "\n" << screen.text(1);
    std::vector<std::string> expected = sizeMessageLines(columns, lines);
    for (size_t row = 0; row < expected.size(); row++)
        EXPECT_EQ(screen.text(int(row)).substr(0, expected[row].size()), expected[row]);
    EXPECT_TRUE(noPictureCell(screen));

    // Thirty frames' time later, nothing more has been written.
    sleepMs(1000);
    EXPECT_EQ(game.output(), HIDE_AND_CLEAR + throughTerminal(tooSmallMessage(columns, lines)));
    EXPECT_EQ(game.tmux.historySize(), 0);
    EXPECT_TRUE(noPictureCell(game.tmux.wholeScreen()));

    ASSERT_TRUE(game.tmux.sendBytes("q"));
    EXPECT_EQ(game.waitForStatus(), std::optional<int>(0));
    EXPECT_TRUE(game.terminalAsBefore());
    EXPECT_EQ(framesBegun(game.output()), 1u) << "a frame was drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallWindow,
    ::testing::Values(WindowSizeCase{80, 24}, WindowSizeCase{60, 20},
                      WindowSizeCase{WINDOW_NEEDED.columns - 1, WINDOW_NEEDED.lines}),
    [](const auto& info) { return sizeText(info.param.columns, info.param.lines); });

// ---- Growing and shrinking ---------------------------------------------------

class GrowingWindow : public TmuxTest {};

// The shell had filled the window and its scrollback before the game started;
// once the window has grown, none of that shows, nor anything of the message.
TEST_F(GrowingWindow, ShowsTheWholePictureAndNothingElse) {
    SizedGame game(60, 20, "seq 1 40");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitUntil([&] { return showsMessage(game.tmux.wholeScreen(), 60, 20); }));

    ASSERT_TRUE(game.tmux.resize(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines));
    Screen screen = game.tmux.waitForScreen([](const Screen& s) { return showsMenu(s); });
    EXPECT_TRUE(showsMenu(screen)) << screen.describe();
    EXPECT_TRUE(drawnIn(screen, MENU_TITLE));
    EXPECT_FALSE(screen.find(sizeText(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines)))
        << "the message still shows";
    EXPECT_TRUE(blankAroundThePicture(game.tmux.wholeScreen()));

    ASSERT_TRUE(game.tmux.resize(120, 40));
    ASSERT_TRUE(waitUntil([&] {
        Screen whole = game.tmux.wholeScreen();
        return whole.rows.size() == 40 && blankAroundThePicture(whole) && showsMenu(whole);
    })) << blankAroundThePicture(game.tmux.wholeScreen()).message();

    // Each growth cleared the screen once; shrinking while the picture still
    // fits adds nothing.
    EXPECT_TRUE(waitUntil([&] { return count(game.output(), CLEAR) == 4; }))
        << "start, message, and two growths: " << count(game.output(), CLEAR);
    ASSERT_TRUE(game.tmux.resize(100, 35));
    sleepMs(1000);
    EXPECT_EQ(count(game.output(), CLEAR), 4u);
    EXPECT_TRUE(showsMenu(game.tmux.screen()));
}

class PausedLevel : public TmuxTest {};

// The level shrunk out of sight for three seconds: the enemies, which close in
// a pixel a frame and would have reached the player by then, stand where
// they stood, and the picture after the pause is the very next frame.
TEST_F(PausedLevel, StandsAsItWasAfterThreeSecondsInATooSmallWindow) {
    SizedGame game(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitUntil([&] { return showsMenu(game.tmux.screen()); }));
    ASSERT_TRUE(game.tmux.sendBytes(toStartButton()));
    ASSERT_TRUE(waitUntil([&] { return pointerOnStartButton(game.tmux.screen()); }));
    ASSERT_TRUE(game.tmux.sendBytes("\r"));
    ASSERT_TRUE(waitUntil([&] { return bool(cellsShow(game.tmux.screen(), finishBlock())); }));

    auto shrunk = std::chrono::steady_clock::now();
    ASSERT_TRUE(game.tmux.resize(60, 20));
    EXPECT_TRUE(waitUntil([&] { return showsMessage(game.tmux.wholeScreen(), 60, 20); }));
    // Resize signals that leave the size as it is write nothing.
    pid_t pid = game.tmux.gamePid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGWINCH);
    sleepMs(200);
    kill(pid, SIGWINCH);
    std::this_thread::sleep_until(shrunk + std::chrono::seconds(3));
    ASSERT_TRUE(game.tmux.resize(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines));
    ASSERT_TRUE(waitUntil([&] { return bool(cellsShow(game.tmux.screen(), finishBlock())); }));
    sleepMs(200);

    // The last frame before the message, the message once, one clear, and
    // the next frame.
    const std::string output = game.output();
    const std::string message = throughTerminal(tooSmallMessage(60, 20));
    size_t at = output.find(message);
    ASSERT_NE(at, std::string::npos) << "no message for 60x20";
    size_t lastFrame = output.rfind(HOME, at - 1);
    ASSERT_NE(lastFrame, std::string::npos);
    const std::string before = output.substr(lastFrame, at - lastFrame);
    size_t resumed = at + message.size();
    ASSERT_EQ(output.substr(resumed, CLEAR.size() + HOME.size()), CLEAR + HOME)
        << "after the message: " << output.substr(resumed, 40);
    std::vector<std::string> after = splitFrames(output.substr(resumed + CLEAR.size()));
    ASSERT_GE(after.size(), 2u);
    EXPECT_TRUE(levelGoesOn(before, after[0]))
        << "the first frame after the pause is not the one after the last before it";
}

// Paused in a window too small, the keys move nothing: arrows leave the
// crosshair where it was, and a click on the button, aimed before the window
// shrank, is dropped. Once the window has grown the menu shows as it did
// before, and stays: the click started nothing.
struct PausedKeys {
    const char* name;
    std::string beforeShrinking; // typed while the picture shows
    std::string whilePaused;
    bool (*asBefore)(const Screen&); // the screen before shrinking, and after growing
};

// The menu with the crosshair on the start button's left edge.
bool showsMenuWithThePointerOnTheButton(const Screen& screen) {
    return drawnIn(screen, MENU_TITLE) && !cellsShow(screen, finishBlock()) &&
           pointerOnStartButton(screen);
}

const PausedKeys PAUSED_KEYS[] = {
    {"SixLeftSixUp", "", repeated(ARROW_LEFT, 6) + repeated(ARROW_UP, 6), showsMenu},
    {"ClickOnTheButton", toStartButton(), "\r", showsMenuWithThePointerOnTheButton},
};

void PrintTo(const PausedKeys& keys, std::ostream* out) {
    *out << keys.name;
}

class PausedInput : public TmuxTestWithParam<PausedKeys> {};

TEST_P(PausedInput, MovesNothingAndTheMenuShowsAsBeforeOnceTheWindowGrows) {
    const PausedKeys& keys = GetParam();
    SizedGame game(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitUntil([&] { return showsMenu(game.tmux.screen()); }));
    ASSERT_TRUE(game.tmux.sendBytes(keys.beforeShrinking));
    ASSERT_TRUE(waitUntil([&] { return keys.asBefore(game.tmux.screen()); }));
    pid_t pid = game.tmux.gamePid();
    ASSERT_GT(pid, 0);

    ASSERT_TRUE(game.tmux.resize(60, 20));
    ASSERT_TRUE(waitUntil([&] { return showsMessage(game.tmux.wholeScreen(), 60, 20); }));
    long long read = bytesRead(pid);
    ASSERT_TRUE(game.tmux.sendBytes(keys.whilePaused));
    ASSERT_TRUE(waitUntil([&] {
        return bytesRead(pid) >= read + (long long)keys.whilePaused.size();
    })) << "the game never read the keys";

    ASSERT_TRUE(game.tmux.resize(WINDOW_NEEDED.columns, WINDOW_NEEDED.lines));
    Screen grown = game.tmux.waitForScreen([&](const Screen& s) { return keys.asBefore(s); });
    EXPECT_TRUE(keys.asBefore(grown)) << grown.describe();
    sleepMs(300);
    Screen later = game.tmux.screen();
    EXPECT_TRUE(keys.asBefore(later)) << later.describe();
    ASSERT_TRUE(game.tmux.sendBytes("q"));
    EXPECT_EQ(game.waitForStatus(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, PausedInput, ::testing::ValuesIn(PAUSED_KEYS), ByName());

class SmallWindowSuspend : public TmuxTest {};

// Ctrl-Z in a small window: the shell writes over the screen while the game
// is stopped, and after fg the message stands again, the shell's lines gone,
// though the window's size never changed.
TEST_F(SmallWindowSuspend, ShowsTheMessageAgainAfterFg) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start("ENV= PS1='$ ' exec dash -i"));
    ASSERT_TRUE(tmux.resize(60, 20));
    ASSERT_TRUE(waitUntil([&] { return tmux.wholeScreen().find("$").has_value(); }, SHELL_WAIT_MS))
        << tmux.wholeScreen().shown();
    ASSERT_TRUE(tmux.sendBytes(shellQuote(gamePath()) + "\r"));
    ASSERT_TRUE(waitUntil([&] { return showsMessage(tmux.wholeScreen(), 60, 20); }));
    pid_t game = tmux.gamePid();
    ASSERT_GT(game, 0);

    ASSERT_TRUE(tmux.sendBytes("\x1a"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) == 'T'; })) << "Ctrl-Z did not stop it";
    ASSERT_TRUE(tmux.sendBytes("echo SHELL''TEXT\r"));
    ASSERT_TRUE(
        waitUntil([&] { return tmux.wholeScreen().find("SHELLTEXT").has_value(); }, SHELL_WAIT_MS))
        << "the shell did not run the command:\n"
        << tmux.wholeScreen().shown();

    ASSERT_TRUE(tmux.sendBytes("fg\r"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) != 'T'; })) << "fg did not resume it";
    EXPECT_TRUE(waitUntil([&] {
        Screen screen = tmux.wholeScreen();
        return showsMessage(screen, 60, 20) && !screen.find("SHELLTEXT");
    })) << tmux.wholeScreen().shown();
    ASSERT_TRUE(tmux.sendBytes("q"));
    EXPECT_TRUE(waitUntil([&] { return processState(game) == 0; })) << "q did not end it";
}

// ---- Big enough: the frames of old --------------------------------------------

class BigWindow : public TmuxTestWithParam<WindowSizeCase> {};

TEST_P(BigWindow, GetsTheFramesByteForByteAndNothingElse) {
    const int columns = GetParam().columns, lines = GetParam().lines;
    SizedGame game(columns, lines);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitUntil([&] { return framesBegun(game.output()) >= 6; }));
    ASSERT_TRUE(game.tmux.sendBytes("q"));
    ASSERT_EQ(game.waitForStatus(), std::optional<int>(0));

    const std::string output = game.output();
    ASSERT_EQ(output.substr(0, HIDE_AND_CLEAR.size() + HOME.size()), HIDE_AND_CLEAR + HOME);
    std::vector<std::string> frames = splitFrames(output);
    const std::string menu = menuFrame();
    for (size_t i = 0; i + 1 < frames.size(); i++)
        ASSERT_TRUE(frames[i] == menu) << "frame " << i << " differs";
    // The last frame, then only what gives the terminal back.
    ASSERT_TRUE(frames.back().substr(0, menu.size()) == menu) << "the last frame differs";
    EXPECT_EQ(frames.back().find(CLEAR), std::string::npos);
    EXPECT_EQ(count(output, CLEAR), 1u);
    EXPECT_TRUE(game.terminalAsBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BigWindow,
    ::testing::Values(WindowSizeCase{WINDOW_NEEDED.columns, WINDOW_NEEDED.lines},
                      WindowSizeCase{100, 40}),
    [](const auto& info) { return sizeText(info.param.columns, info.param.lines); });

// With its output on no terminal at all, the game plays and draws as ever.
TEST(NoTerminal, FramesGoOutAsEver) {
    RunResult result = run({gamePath()}, 1500);
    const std::string& output = result.output;
    ASSERT_EQ(output.substr(0, HIDE_AND_CLEAR.size() + HOME.size()), HIDE_AND_CLEAR + HOME);
    EXPECT_GE(framesBegun(output), 5u);
    EXPECT_EQ(count(output, CLEAR), 1u);
    // No terminal, so no carriage returns added.
    std::string frame(menuFrame());
    for (size_t at = frame.find("\r\n"); at != std::string::npos; at = frame.find("\r\n", at))
        frame.erase(at, 1);
    EXPECT_TRUE(splitFrames(output)[0] == frame);
}

} // namespace
