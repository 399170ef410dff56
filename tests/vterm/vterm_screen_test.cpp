// The game's screen read by a second terminal emulator, libvterm, apart from
// tmux: the game runs under a pseudo-terminal of a chosen size, and every
// byte it writes goes into a libvterm screen of that size. Both emulators
// must see the same menu and the same message.
#include "e2e/harness.h"
#include "e2e/picture.h"

#include "host/window.h"
#include "size_message.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace e2e;

namespace {

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Runs the game under a pseudo-terminal of columns x lines until its output
// satisfies enough() (at most 5 s), then types q and collects the rest until
// it exits (at most 3 s more; killed after that). Returns all it wrote and
// its exit status, -1 when it had to be killed.
struct GameRun {
    std::string output;
    int status = -1;
};

GameRun runGameIn(int columns, int lines, const std::function<bool(const std::string&)>& enough) {
    GameRun run;
    winsize size = {};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(lines);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return run;
    if (pid == 0) {
        execl(gamePath().c_str(), gamePath().c_str(), (char*)nullptr);
        _exit(127);
    }
    auto start = Clock::now();
    bool typed = false;
    int status = 0;
    bool exited = false;
    while (!exited && msSince(start) < 8000) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, 20) > 0) {
            char buffer[65536];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) run.output.append(buffer, size_t(n));
        }
        if (!typed && (enough(run.output) || msSince(start) > 5000)) {
            typed = write(master, "q", 1) == 1;
        }
        exited = waitpid(pid, &status, WNOHANG) == pid;
    }
    // Whatever the game wrote before it ended is still waiting in the terminal.
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        char buffer[65536];
        ssize_t n = poll(&fd, 1, 0) > 0 ? read(master, buffer, sizeof buffer) : 0;
        if (n <= 0) break;
        run.output.append(buffer, size_t(n));
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    close(master);
    return run;
}

// ---- libvterm ---------------------------------------------------------------

int countPushedLine(int, const VTermScreenCell*, void* user) {
    ++*static_cast<int*>(user);
    return 1;
}

std::string utf8(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// A palette index as the game sends it; -3 for a colour given any other way.
int colourOf(const VTermColor& colour, bool isDefault) {
    if (isDefault) return DEFAULT_COLOUR;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -3;
}

// The screen libvterm makes of the bytes, with the lines that scrolled off
// its top and where its cursor stands.
struct VtermView {
    Screen screen;
    int scrolledOff = 0;
    int cursorRow = -1, cursorCol = -1;
};

VtermView readThroughVterm(const std::string& bytes, int columns, int lines) {
    VtermView view;
    VTerm* vt = vterm_new(lines, columns);
    vterm_set_utf8(vt, 1);
    VTermScreen* vts = vterm_obtain_screen(vt);
    VTermScreenCallbacks callbacks = {};
    callbacks.sb_pushline = countPushedLine;
    vterm_screen_set_callbacks(vts, &callbacks, &view.scrolledOff);
    vterm_screen_reset(vts, 1);
    vterm_input_write(vt, bytes.data(), bytes.size());

    for (int row = 0; row < lines; row++) {
        std::vector<Cell> cells;
        for (int col = 0; col < columns; col++) {
            VTermScreenCell cell = {};
            vterm_screen_get_cell(vts, VTermPos{row, col}, &cell);
            Cell ours;
            ours.ch = cell.chars[0] == 0 ? " " : utf8(cell.chars[0]);
            ours.fg = colourOf(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
            ours.bg = colourOf(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
            if (cell.attrs.reverse) std::swap(ours.fg, ours.bg);
            cells.push_back(ours);
        }
        view.screen.rows.push_back(cells);
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    view.cursorRow = cursor.row;
    view.cursorCol = cursor.col;
    vterm_free(vt);
    return view;
}

// ---- The menu ---------------------------------------------------------------

TEST(Libvterm, SeesTheMenuAsTmuxDoes) {
    // Two whole frames have come once the third begins.
    GameRun run =
        runGameIn(80, 31, [](const std::string& output) { return framesBegun(output) >= 3; });
    ASSERT_EQ(run.status, 0);
    VtermView view = readThroughVterm(run.output, 80, 31);
    EXPECT_TRUE(menuShows(view.screen, START_POINTER_X, START_POINTER_Y)) << view.screen.describe();
    EXPECT_TRUE(drawnIn(view.screen, MENU_TITLE));
    EXPECT_TRUE(drawnIn(view.screen, MENU_HINT));
    // The 31st line stays the terminal's own, the cursor at its start, and
    // nothing scrolled.
    for (int col = 0; col < 80; col++) {
        EXPECT_EQ(view.screen.at(30, col).bg, DEFAULT_COLOUR) << "column " << col;
        EXPECT_EQ(view.screen.at(30, col).ch, " ") << "column " << col;
    }
    EXPECT_EQ(view.cursorRow, 30);
    EXPECT_EQ(view.cursorCol, 0);
    EXPECT_EQ(view.scrolledOff, 0);
}

// ---- The message ------------------------------------------------------------

struct Size {
    int columns, lines;
};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.columns << "x" << size.lines;
}

class LibvtermMessage : public ::testing::TestWithParam<Size> {};

// Down to windows whose every cell the message fills, the bottom-right one
// last: nothing may scroll.
TEST_P(LibvtermMessage, ShowsTheLinesInTheTerminalsColoursAndScrollsNothing) {
    const int columns = GetParam().columns, lines = GetParam().lines;
    const std::vector<std::string> expected = sizeMessageLines(columns, lines);
    // The start's hide-and-clear (10 bytes), then the message, whose line
    // breaks the terminal passes on as CR CR LF.
    const size_t messageBytes = 10 + tooSmallMessage(columns, lines).size() + expected.size() - 1;
    GameRun run = runGameIn(
        columns, lines, [&](const std::string& output) { return output.size() >= messageBytes; });
    ASSERT_EQ(run.status, 0);
    VtermView view = readThroughVterm(run.output, columns, lines);
    for (int row = 0; row < lines; row++) {
        std::string want = size_t(row) < expected.size() ? expected[size_t(row)] : "";
        want.resize(size_t(columns), ' ');
        EXPECT_EQ(view.screen.text(row), want) << "row " << row;
        for (int col = 0; col < columns; col++) {
            const Cell& cell = view.screen.at(row, col);
            EXPECT_TRUE(cell.fg == DEFAULT_COLOUR && cell.bg == DEFAULT_COLOUR)
                << "row " << row << ", column " << col << ": " << cell.fg << "/" << cell.bg;
        }
    }
    EXPECT_EQ(view.scrolledOff, 0);
    EXPECT_EQ(view.cursorRow, int(expected.size()) - 1);
    if (lines >= 20) {
        EXPECT_TRUE(view.screen.find("80x31"));
        EXPECT_TRUE(view.screen.find(std::to_string(columns) + "x" + std::to_string(lines)));
        EXPECT_TRUE(view.screen.find("Press q to quit."));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LibvtermMessage,
                         ::testing::Values(Size{60, 20}, Size{80, 24}, Size{79, 31}, Size{5, 2},
                                           Size{1, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.columns) + "x" +
                                    std::to_string(info.param.lines);
                         });

} // namespace
