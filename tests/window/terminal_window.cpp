/*
 * Runs a terminal emulator as a child process on a given X display and drives it with xdotool and
 * xwd, run as further processes. start comes first: it forks the terminal and finds its window's
 * id, which screenshot hands to xwd, while key and type name no window and rely on the focus that
 * start set. The checks on a shot use the cell size and grid of the TerminalProgram. The child's
 * HOME, working folder and error log share one temporary folder, which the destructor removes once
 * the processes have been ended.
 */
#include "window/terminal_window.h"

#include "e2e/processes.h"
#include "host/window_size.h"
#include "render/terminal_frame.h"
#include "temporary_path.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace window {

namespace {

// The fixed family's 6 x 13 font in its Unicode encoding: it has the upper
// half block.
const char* const FIXED_6X13 = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1";

// Holds borrowed pointers: missingForWindows points them into the terminal's own strings, which
// must outlive the list.
struct Needed {
    const char* program;
    const char* package;
};
// What every terminal's window tests use besides the terminal.
const Needed X_TOOLS[] = {{"Xvfb", "xvfb"}, {"xdotool", "xdotool"}, {"xwd", "x11-apps"}};

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH is read as empty, as a stream cannot be built from a null pointer; nothing is
    // found then.
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// A new folder of our own under TMPDIR (or /tmp).
std::string privateFolder() {
    std::string pattern = temporaryPattern("zephyr-window");
    // mkdtemp writes the name it chose into the pattern itself, so the pattern is then the
    // folder's path. A failure gives an empty string, on which start refuses to run.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The environment of the terminal and what runs in it: the display, the
// folder as HOME so that no one's own settings apply, UTF-8, and the extras.
void setChildEnvironment(const std::string& display, const std::string& home,
                         const std::vector<std::string>& extra) {
    // These would carry X resources or the surrounding terminal session into the child. The
    // function runs after the fork, so the test process keeps its own environment.
    for (const char* name :
         {"XENVIRONMENT", "XAPPLRESDIR", "XUSERFILESEARCHPATH", "WINDOWID", "TMUX", "LANGUAGE"})
        unsetenv(name);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // putenv keeps the pointer and makes no copy, so the strings must live until exec; start's
    // caller holds them that long. Coming last, the extras can override the settings above.
    for (const std::string& assignment : extra) putenv(const_cast<char*>(assignment.c_str()));
}

} // namespace

const TerminalProgram& xterm() {
    constexpr int COLUMNS = WINDOW_NEEDED.columns, LINES = WINDOW_NEEDED.lines;
    // Built at the first call and kept for the rest of the run, which suits TerminalWindow storing
    // a reference to it. No border and no scroll bar make the window exactly the grid, as
    // wholeGrid expects, and a steady cursor keeps blockCursor independent of the moment of the
    // shot.
    static const TerminalProgram program{
        .program = "xterm",
        .package = "xterm",
        .options = {"-u8", "-fn", FIXED_6X13, "-geometry",
                    std::to_string(COLUMNS) + "x" + std::to_string(LINES) + "+0+0", "-b", "0",
                    "+sb", "-xrm", "*cursorBlink: false"},
        .commandFlag = "-e",
        .cell = {6, 13},
        .columns = COLUMNS,
        .lines = LINES,
    };
    return program;
}

std::string missingForWindows(const TerminalProgram& terminal) {
    std::vector<Needed> needed(std::begin(X_TOOLS), std::end(X_TOOLS));
    needed.push_back({terminal.program.c_str(), terminal.package.c_str()});
    std::string programs, packages;
    for (const Needed& need : needed) {
        // With xwd and xterm absent the result begins "xwd, xterm not found" and ends "(Debian:
        // x11-apps xterm)".
        if (onPath(need.program)) continue;
        programs += std::string(programs.empty() ? "" : ", ") + need.program;
        packages += std::string(" ") + need.package;
    }
    if (programs.empty()) return "";
    return programs + " not found: the " + terminal.program +
           " window tests need them (Debian:" + packages + ")";
}

// Starts no process. The display and the terminal are kept by reference and must outlive this
// object.
TerminalWindow::TerminalWindow(const XDisplay& display, const TerminalProgram& terminal)
    : display_(display), terminal_(terminal), dir_(privateFolder()) {}

TerminalWindow::~TerminalWindow() {
    // After a failed fork pid_ is -1, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ > 0) {
        // The descendants are listed while the terminal still lives, since orphans get another
        // parent and could no longer be found from pid_.
        std::vector<pid_t> inside = e2e::descendants(pid_);
        for (pid_t pid : inside) kill(pid, SIGKILL);
        kill(pid_, SIGTERM);
        e2e::reap(pid_, e2e::after(3000));
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        // The error_code form reports file errors there instead of throwing out of the destructor.
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::vector<std::string> TerminalWindow::tool(const std::string& program,
                                              const std::vector<std::string>& args) const {
    // env sets DISPLAY for this one tool, leaving the test process's environment alone.
    std::vector<std::string> argv{"env", "DISPLAY=" + display_.name(), program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

bool TerminalWindow::start(const std::vector<std::string>& command,
                           const std::vector<std::string>& env) {
    if (dir_.empty() || display_.name().empty()) return false;
    std::vector<std::string> argv{terminal_.program};
    argv.insert(argv.end(), terminal_.options.begin(), terminal_.options.end());
    // The flag must come after all options, because xterm takes everything behind -e as the
    // command.
    argv.push_back(terminal_.commandFlag);
    argv.insert(argv.end(), command.begin(), command.end());
    pid_ = fork();
    if (pid_ == 0) {
        setChildEnvironment(display_.name(), dir_, env);
        int null = open("/dev/null", O_RDWR);
        int log = open((dir_ + "/terminal.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(null, 1);
        dup2(log, 2);
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // process.
        if (chdir(dir_.c_str()) != 0) _exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (pid_ < 0) return false;
    // The window that names our terminal's process as its owner, once mapped.
    e2e::RunResult found = e2e::run(
        tool("xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_)}),
        10000);
    std::stringstream ids(found.output);
    // The search may print several ids, of which the first is taken; empty output fails here even
    // with status 0.
    if (found.status != 0 || !(ids >> windowId_)) return false;
    // XDisplay starts no window manager that would give the new window the focus, and without it
    // the keys would not reach the terminal.
    return e2e::run(tool("xdotool", {"windowfocus", "--sync", windowId_}), 5000).status == 0;
}

std::string TerminalWindow::log() const {
    return e2e::readFile(dir_ + "/terminal.log");
}

// True means that xdotool succeeded, not that the program has handled the key, so callers wait for
// the picture to change.
bool TerminalWindow::key(const std::string& keys) {
    return e2e::run(tool("xdotool", {"key", "--clearmodifiers", keys}), 5000).status == 0;
}

bool TerminalWindow::type(const std::string& text) {
    return e2e::run(tool("xdotool", {"type", "--clearmodifiers", text}), 10000).status == 0;
}

std::optional<Screenshot> TerminalWindow::screenshot() {
    // Leaving out the border puts the first cell at pixel 0, 0.
    e2e::RunResult dump = e2e::run(tool("xwd", {"-silent", "-nobdrs", "-id", windowId_}), 5000);
    if (dump.status != 0) return std::nullopt;
    return parseXwd(dump.output);
}

Screenshot TerminalWindow::waitForShot(const std::function<bool(const Screenshot&)>& accept,
                                       int timeoutMs) {
    Screenshot last;
    e2e::waitUntil(
        [&] {
            std::optional<Screenshot> shot = screenshot();
            // Rejected shots are kept too, so a failing test can examine the last one. A timeout
            // is not reported: callers check the result again, and it is 0 x 0 if no screenshot
            // succeeded.
            if (shot) last = *shot;
            return shot && accept(*shot);
        },
        timeoutMs);
    return last;
}

bool TerminalWindow::wholeGrid(const Screenshot& shot) const {
    // For xterm this is 480 x 403 pixels; a substitute font with other cell sizes fails here.
    return shot.width == terminal_.columns * terminal_.cell.width &&
           shot.height == terminal_.lines * terminal_.cell.height;
}

e2e::Screen TerminalWindow::picture(const Screenshot& shot) const {
    return cellsOf(shot, terminal_.cell, GRID_COLUMNS, GRID_ROWS);
}

bool TerminalWindow::blank(const Screenshot& shot, int row, int col) const {
    // The last column stands for the blank, so this holds only for lines whose text does not reach
    // it.
    return sameCellPixels(shot, terminal_.cell, row, col, row, terminal_.columns - 1);
}

bool TerminalWindow::blockCursor(const Screenshot& shot, int row, int col) const {
    // blank is false for cells outside the shot as well, but oneColourCell has already ruled those
    // out.
    return oneColourCell(shot, terminal_.cell, row, col) && !blank(shot, row, col);
}

} // namespace window
