// The window's size: the message that stands in for the picture while the
// window is too small, and what the frame loop writes as the size changes.
#include "host/window.h"

#include "host/clock.h"
#include "host/frame_output.h"
#include "host/signals.h"
#include "host/writer.h"
#include "render/terminal_frame.h"

#include "size_message.h"
#include "terminal_harness.h"

#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

std::string sizeText(int32_t columns, int32_t lines) {
    return std::to_string(columns) + "x" + std::to_string(lines);
}

// The lines read one after the other, as a player reads them.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
    std::string read;
    for (const std::string& line : lines) read += line + " ";
    return read.find(text) != std::string::npos;
}

// Windows too small for the picture, from common ones down to absurd ones.
// Every one gets lines no wider than itself and no more than it has; all but
// the tiniest also get both sizes and the way out.
struct Small {
    int32_t columns, lines;
    bool saysItAll;
};

const Small SMALL_WINDOWS[] = {
    {80, 24, true},    {60, 20, true}, {79, 31, true}, {80, 30, true}, {40, 15, true},
    {30, 5, true},     {20, 3, true},  {200, 1, true}, {10, 40, true}, {65535, 30, true},
    {79, 65535, true}, {16, 2, true},  {12, 1, false}, {5, 3, false},  {1, 1, false},
};

TEST(TooSmallScreen, FitsTheWindowAndSaysBothSizesAndHowToQuit) {
    for (const Small& window : SMALL_WINDOWS) {
        SCOPED_TRACE(sizeText(window.columns, window.lines));
        std::string_view screen = tooSmallMessage(window.columns, window.lines);
        ASSERT_EQ(screen.substr(0, SIZE_MESSAGE_START.size()), SIZE_MESSAGE_START);
        std::vector<std::string> lines = sizeMessageLines(screen);
        EXPECT_LE(int32_t(lines.size()), window.lines);
        for (const std::string& line : lines) {
            EXPECT_LE(int32_t(line.size()), window.columns) << line;
            EXPECT_FALSE(line.empty()) << "a blank line";
            EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
        }
        if (!window.saysItAll) continue;
        EXPECT_TRUE(contains(lines, "80x31"));
        EXPECT_TRUE(contains(lines, sizeText(window.columns, window.lines)));
        EXPECT_TRUE(contains(lines, "q to quit") || contains(lines, "q quits"));
    }
}

TEST(TooSmallScreen, WrapsBetweenWordsAndEndsWithoutALineBreak) {
    std::string_view screen = tooSmallMessage(60, 20);
    EXPECT_EQ(screen, std::string(SIZE_MESSAGE_START) +
                          "This window is too small for Zephyr Outpost.\r\n"
                          "It needs 80x31 (columns x lines); this one is 60x20.\r\n"
                          "The game is paused until the window is larger.\r\n"
                          "Press q to quit.");
    // Narrower, the same text breaks between words.
    EXPECT_EQ(sizeMessageLines(tooSmallMessage(30, 12)),
              (std::vector<std::string>{"This window is too small for", "Zephyr Outpost.",
                                        "It needs 80x31 (columns x", "lines); this one is 30x12.",
                                        "The game is paused until the", "window is larger.",
                                        "Press q to quit."}));
    // Too few lines for that: a shorter text.
    EXPECT_EQ(sizeMessageLines(tooSmallMessage(30, 4)),
              (std::vector<std::string>{"Window too small: needs 80x31,", "has 30x4.",
                                        "Paused. Press q to quit."}));
    // A word wider than the window is split; what does not fit is cut.
    EXPECT_EQ(sizeMessageLines(tooSmallMessage(4, 3)),
              (std::vector<std::string>{"Need", "s", "80x3"}));
}

TEST(TooSmallScreen, ShowsNothingInAWindowWithoutCells) {
    EXPECT_EQ(tooSmallMessage(0, 0), SIZE_MESSAGE_START);
    EXPECT_EQ(tooSmallMessage(-3, 10), SIZE_MESSAGE_START);
}

TEST(WindowSize, IsTooSmallOnlyWhenKnownAndBelowEightyByThirtyOne) {
    const std::pair<WindowSize, bool> cases[] = {
        {{80, 31}, false}, {{81, 31}, false}, {{80, 32}, false}, {{300, 100}, false},
        {{79, 31}, true},  {{80, 30}, true},  {{1, 1}, true},    {{0, 0}, false},
        {{0, 24}, false},  {{80, 0}, false},
    };
    for (const auto& [size, small] : cases)
        EXPECT_EQ(tooSmall(size), small) << size.columns << "x" << size.lines;
}

// The window the game asks for holds the picture as it is encoded: as many
// columns as a row has cells, a line for each row, and the line below the
// picture where the cursor ends.
TEST(WindowSize, TheWindowNeededHoldsTheEncodedPictureAndTheCursorLineBelow) {
    const std::string_view frame = encodeFrame();
    int32_t rows = 0;
    for (char c : frame) rows += c == '\n';
    const std::string_view firstRow = frame.substr(0, frame.find('\n'));
    int32_t cells = 0;
    for (size_t at = firstRow.find("\x1b[48;5;"); at != std::string_view::npos;
         at = firstRow.find("\x1b[48;5;", at + 1))
        cells++;
    EXPECT_EQ(WINDOW_NEEDED.columns, cells);
    EXPECT_EQ(WINDOW_NEEDED.lines, rows + 1);
}

// The last size the loop acted on, the size now, and what the screen needs.
struct Change {
    WindowSize was, now;
    WindowChange change;
};

TEST(WindowChange, MessageOnceForEachSmallSizeAndAClearWhenThePictureFitsAgainOrGrows) {
    const WindowSize unknown{0, 0};
    const Change cases[] = {
        // At start nothing has been acted on: a big window just plays.
        {unknown, {80, 31}, WindowChange::None},
        {unknown, {80, 24}, WindowChange::Message},
        {unknown, unknown, WindowChange::None},
        // Too small: the message for every new size, once.
        {{80, 31}, {80, 30}, WindowChange::Message},
        {{60, 20}, {61, 20}, WindowChange::Message},
        {{60, 20}, {50, 20}, WindowChange::Message},
        {{60, 20}, {60, 20}, WindowChange::None},
        // Big enough again: one clear, whichever way it became so.
        {{60, 20}, {80, 31}, WindowChange::Clear},
        {{79, 40}, {80, 31}, WindowChange::Clear},
        {{60, 20}, unknown, WindowChange::Clear},
        // Growing while big enough clears; shrinking or staying does not.
        {{80, 31}, {81, 31}, WindowChange::Clear},
        {{80, 31}, {80, 32}, WindowChange::Clear},
        {{100, 40}, {120, 35}, WindowChange::Clear},
        {{100, 40}, {100, 40}, WindowChange::None},
        {{120, 40}, {100, 35}, WindowChange::None},
        // A size that cannot be known changes nothing.
        {{80, 31}, unknown, WindowChange::None},
        {unknown, {200, 60}, WindowChange::None},
    };
    for (const Change& c : cases)
        EXPECT_EQ(windowChange(c.was, c.now), c.change)
            << c.was.columns << "x" << c.was.lines << " -> " << c.now.columns << "x" << c.now.lines;
}

// ---- The frame loop's side, on a real pseudo-terminal ----------------------

void setSize(int fd, int columns, int lines) {
    winsize size = {};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(lines);
    ioctl(fd, TIOCSWINSZ, &size);
}

// One frame's window check with standard output on the terminal; what it
// wrote, and whether the game may play.
struct Check {
    bool plays;
    std::string written;
};

// Output as the game sends it, without the line discipline's CR before LF.
void rawOutput(const Pty& pty) {
    termios modes = attributesOf(pty.slave);
    modes.c_oflag &= tcflag_t(~OPOST);
    tcsetattr(pty.slave, TCSANOW, &modes);
}

Check checkOn(const Pty& pty) {
    bool plays = false;
    onTerminal(pty.slave, [&] {
        openWriter();
        followWindow();
        plays = !windowTooSmall();
        sendOutput(now_ms() + 1000);
    });
    return {plays, moreBytes(pty.master)};
}

TEST(FollowWindow, WritesTheMessageOrAClearOnlyWhenSIGWINCHSaysTheSizeChanged) {
    Pty pty;
    rawOutput(pty);
    setSize(pty.slave, 60, 20);
    catchSignals();
    watchWindow();
    Check first = checkOn(pty);
    EXPECT_FALSE(first.plays);
    EXPECT_EQ(first.written, tooSmallMessage(60, 20));

    // Without a signal the size is not asked again.
    setSize(pty.slave, 100, 40);
    EXPECT_EQ(checkOn(pty).written, "");
    EXPECT_FALSE(checkOn(pty).plays);

    struct Step {
        int columns, lines;
        bool plays;
        std::string written;
    };
    const Step steps[] = {
        {60, 20, false, ""}, // a signal that leaves the size as it was
        {70, 25, false, std::string(tooSmallMessage(70, 25))},
        {80, 31, true, std::string(CLEAR_SCREEN)},
        {80, 31, true, ""},
        {100, 40, true, std::string(CLEAR_SCREEN)},
        {90, 35, true, ""},
        {90, 30, false, std::string(tooSmallMessage(90, 30))},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.lines));
        setSize(pty.slave, step.columns, step.lines);
        raise(SIGWINCH);
        Check check = checkOn(pty);
        EXPECT_EQ(check.plays, step.plays);
        EXPECT_EQ(check.written, step.written);
    }
}

// After the shell had the screen (Ctrl-Z, then fg) the size is the same, but
// what the game showed is gone.
TEST(WindowRepaint, WritesTheMessageAgainOrClearsOnce) {
    Pty pty;
    rawOutput(pty);
    setSize(pty.slave, 60, 20);
    catchSignals();
    watchWindow();
    EXPECT_EQ(checkOn(pty).written, tooSmallMessage(60, 20));
    windowRepaint();
    Check again = checkOn(pty);
    EXPECT_FALSE(again.plays);
    EXPECT_EQ(again.written, tooSmallMessage(60, 20));
    EXPECT_EQ(checkOn(pty).written, "") << "once";

    setSize(pty.slave, 80, 31);
    raise(SIGWINCH);
    EXPECT_EQ(checkOn(pty).written, std::string(CLEAR_SCREEN));
    windowRepaint();
    Check big = checkOn(pty);
    EXPECT_TRUE(big.plays);
    EXPECT_EQ(big.written, std::string(CLEAR_SCREEN));
    EXPECT_EQ(checkOn(pty).written, "") << "once";
}

// A terminal that takes nothing can leave the output with no room: the game
// pauses all the same, and the message is not lost, it goes out once there is
// room again.
TEST(FollowWindow, PausesAtOnceAndQueuesTheMessageOnceTheOutputHasRoomAgain) {
    Pty pty;
    rawOutput(pty);
    setSize(pty.slave, 60, 20);
    watchWindow();
    const std::string filler(FRAME_BYTES_MAX, 'x');
    while (queueOutput(filler)) {}
    bool plays = true;
    onTerminal(pty.slave, [&] {
        followWindow();
        plays = !windowTooSmall();
    });
    EXPECT_FALSE(plays) << "the game plays on before the message could go";
    finishOutput(0); // what the terminal never took is dropped
    Check later = checkOn(pty);
    EXPECT_FALSE(later.plays);
    EXPECT_EQ(later.written, tooSmallMessage(60, 20));
}

TEST(FollowWindow, PlaysAsEverWhenTheSizeCannotBeKnown) {
    Pty noSize; // a pseudo-terminal that was never given a size: 0 x 0
    watchWindow();
    Check check = checkOn(noSize);
    EXPECT_TRUE(check.plays);
    EXPECT_EQ(check.written, "");

    Pipe pipe; // not a terminal at all
    bool plays = false;
    {
        Redirect out(STDOUT_FILENO, pipe.writeEnd);
        openWriter();
        catchSignals();
        watchWindow();
        followWindow();
        plays = !windowTooSmall();
        raise(SIGWINCH);
        followWindow();
        plays = plays && !windowTooSmall();
    }
    pipe.closeWriteEnd();
    EXPECT_TRUE(plays);
    EXPECT_EQ(readBytes(pipe.readEnd, 100, 200), "");
}

} // namespace
