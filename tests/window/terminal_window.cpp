/*
 * Runs a terminal emulator in a window on an X display, sends it input with xdotool and takes its
 * picture with xwd. start() has to succeed first, since it finds the window id that the later
 * screenshots and resizes name and gives the window the keyboard focus. Each shot goes through
 * parseXwd, and the checks on it use the cell geometry and palette of the terminal's description.
 * A private folder serves as the terminal's home and holds its log; the destructor ends the
 * processes and then removes it.
 */
#include "window/terminal_window.h"

#include "e2e/processes.h"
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

// What every terminal's window tests use besides the terminal.
const Needed X_TOOLS[] = {{"Xvfb", "xvfb"}, {"xdotool", "xdotool"}, {"xwd", "x11-apps"}};

// How long a terminal may take to map its window on a busy machine.
constexpr int MAP_TIMEOUT_MS = 20000;

// Empty entries in PATH are skipped, and an unset PATH finds nothing.
bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// A new folder of our own under TMPDIR (or /tmp).
std::string privateFolder() {
    // mkdtemp writes the final name over the X's in place, so `pattern` is the folder's path
    // afterwards. An empty string reports failure, which start() checks.
    std::string pattern = temporaryPattern("zephyr-window");
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The environment of the terminal and what runs in it: the display, the
// folder as HOME so that no one's own settings apply (nor a desktop's
// session bus), UTF-8, and the extras.
void setChildEnvironment(const std::string& display, const std::string& home,
                         const std::vector<std::string>& extra) {
    // Runs in the forked child, so the test's own environment stays as it was.
    for (const char* name :
         {"XENVIRONMENT", "XAPPLRESDIR", "XUSERFILESEARCHPATH", "WINDOWID", "TMUX", "LANGUAGE",
          "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_CACHE_HOME",
          "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "WAYLAND_DISPLAY"})
        unsetenv(name);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // putenv keeps the pointer and copies nothing, so the strings have to live until exec. Coming
    // last, the extras can override DISPLAY, HOME and LC_ALL above.
    for (const std::string& assignment : extra) putenv(const_cast<char*>(assignment.c_str()));
}

} // namespace

// Returns an empty string when nothing is missing. Without Xvfb and xwd the text begins "Xvfb, xwd
// not found" and ends "(install xvfb x11-apps)".
std::string missingForWindows(const TerminalProgram& terminal) {
    std::vector<Needed> programs(std::begin(X_TOOLS), std::end(X_TOOLS));
    programs.push_back({terminal.program, terminal.package});
    std::string missing, packages;
    auto lacks = [&](const Needed& need) {
        missing += (missing.empty() ? "" : ", ") + need.name;
        packages += " " + need.package;
    };
    for (const Needed& need : programs)
        if (!onPath(need.name)) lacks(need);
    for (const Needed& file : terminal.files)
        if (access(file.name.c_str(), R_OK) != 0) lacks(file);
    if (missing.empty()) return "";
    return missing + " not found: the " + terminal.name + " window tests need them (install" +
           packages + ")";
}

// Only the folder is made here; no process runs until start().
TerminalWindow::TerminalWindow(const XDisplay& display, const TerminalProgram& terminal)
    : display_(display), terminal_(terminal), dir_(privateFolder()) {}

TerminalWindow::~TerminalWindow() {
    // A failed fork leaves -1 here, and kill(-1) would signal every process the user may signal.
    if (pid_ > 0) {
        // The descendants are listed while the terminal still lives: once it is gone, its children
        // get another parent and can't be traced from pid_.
        std::vector<pid_t> inside = e2e::descendants(pid_);
        for (pid_t pid : inside) kill(pid, SIGKILL);
        kill(pid_, SIGTERM);
        e2e::reap(pid_, e2e::after(3000));
    }
    if (!dir_.empty()) {
        // With an error code remove_all reports a filesystem error instead of throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

// Going through env sets DISPLAY for this one tool and leaves the test's own environment alone.
std::vector<std::string> TerminalWindow::tool(const std::string& program,
                                              const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"env", "DISPLAY=" + display_.name(), program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Returns true only once the window is visible and focused. After a false the terminal may still
// be running; the destructor ends it.
bool TerminalWindow::start(const std::vector<std::string>& command,
                           const std::vector<std::string>& env) {
    if (dir_.empty() || display_.name().empty()) return false;
    std::vector<std::string> argv{terminal_.program};
    argv.insert(argv.end(), terminal_.options.begin(), terminal_.options.end());
    // The flag stands after the options and right before the command, so that the command's own
    // arguments follow it.
    if (!terminal_.commandFlag.empty()) argv.push_back(terminal_.commandFlag);
    argv.insert(argv.end(), command.begin(), command.end());
    // The settings are written before the fork, so they are in place when the terminal starts and
    // looks in its HOME.
    for (const auto& [path, text] : terminal_.homeFiles) {
        std::filesystem::path file = std::filesystem::path(dir_) / path;
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        e2e::writeFile(file, text);
    }
    // The terminal's assignments come first and the caller's after them; they are applied in
    // order, so the caller's value wins for a repeated name.
    std::vector<std::string> environment = terminal_.env;
    environment.insert(environment.end(), env.begin(), env.end());
    pid_ = fork();
    if (pid_ == 0) {
        setChildEnvironment(display_.name(), dir_, environment);
        int null = open("/dev/null", O_RDWR);
        // Standard error goes to the file that log() reads, while input and ordinary output go to
        // /dev/null.
        int log = open((dir_ + "/terminal.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(null, 1);
        dup2(log, 2);
        if (chdir(dir_.c_str()) != 0) _exit(127);
        // execvp needs a list ended by a null pointer. The pointers refer to the strings in argv,
        // which stay alive until the program is replaced.
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // process.
        _exit(127);
    }
    if (pid_ < 0) return false;
    // The window that names our terminal's process as its owner, once mapped.
    e2e::RunResult found = e2e::run(
        tool("xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_)}),
        MAP_TIMEOUT_MS);
    std::stringstream ids(found.output);
    // Takes the first id if several windows match.
    if (found.status != 0 || !(ids >> windowId_)) return false;
    // key() and type() name no window, so xdotool's keystrokes go to whichever window has the
    // focus.
    return e2e::run(tool("xdotool", {"windowfocus", "--sync", windowId_}), 5000).status == 0;
}

// The log lies in the private folder, so it can be read only while this object exists.
std::string TerminalWindow::log() const {
    return e2e::readFile(dir_ + "/terminal.log");
}

// Takes xdotool's key names, such as "ctrl+c", where type() takes literal text. True means that
// xdotool sent the keys, not that the program has reacted to them; waitForShot can wait for the
// effect.
bool TerminalWindow::key(const std::string& keys) {
    return e2e::run(tool("xdotool", {"key", "--clearmodifiers", keys}), 5000).status == 0;
}

bool TerminalWindow::type(const std::string& text) {
    return e2e::run(tool("xdotool", {"type", "--clearmodifiers", text}), 10000).status == 0;
}

// Gives nothing when xwd fails or when parseXwd refuses its dump. Without the border, pixel 0, 0
// is the window's own corner, as the cell geometry expects.
std::optional<Screenshot> TerminalWindow::screenshot() {
    e2e::RunResult dump = e2e::run(tool("xwd", {"-silent", "-nobdrs", "-id", windowId_}), 5000);
    if (dump.status != 0) return std::nullopt;
    return parseXwd(dump.output);
}

// Returns the last shot taken, whether accepted or not, so a caller has to check it again. If no
// shot could be taken it is 0 x 0 and has no pixels to read.
Screenshot TerminalWindow::waitForShot(const std::function<bool(const Screenshot&)>& accept,
                                       int timeoutMs) {
    Screenshot last;
    e2e::waitUntil(
        [&] {
            std::optional<Screenshot> shot = screenshot();
            if (shot) last = *shot;
            return shot && accept(*shot);
        },
        timeoutMs);
    return last;
}

// xdotool gets pixels, not cells: 80 x 31 cells of 6 x 13 with padding 2 and no slack make 484 x
// 407.
bool TerminalWindow::resize(int columns, int lines) {
    const CellGeometry& cell = terminal_.cell;
    std::string width = std::to_string(cell.windowWidth(columns));
    std::string height = std::to_string(cell.windowHeight(lines));
    return e2e::run(tool("xdotool", {"windowsize", "--sync", windowId_, width, height}), 5000)
               .status == 0;
}

bool TerminalWindow::wholeGrid(const Screenshot& shot) const {
    return wholeGrid(shot, terminal_.columns, terminal_.lines);
}

// The size has to match exactly, so a shot taken before a resize has taken effect is refused.
bool TerminalWindow::wholeGrid(const Screenshot& shot, int columns, int lines) const {
    const CellGeometry& cell = terminal_.cell;
    return shot.width == cell.windowWidth(columns) && shot.height == cell.windowHeight(lines);
}

// Reads at most GRID_ROWS rows from the top, whatever number of lines the window has.
e2e::Screen TerminalWindow::picture(const Screenshot& shot) const {
    return cellsOf(shot, terminal_.cell, terminal_.palette, GRID_COLUMNS, GRID_ROWS);
}

std::string TerminalWindow::keep(const Screenshot& shot) const {
    std::string pattern = temporaryPattern("zephyr-" + terminal_.name + "-shot") + ".ppm";
    // The 4 is the length of ".ppm", which mkstemps leaves alone while it fills in the X's before
    // it. The file lies outside the private folder, so it outlasts this object.
    int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return "(not kept)";
    close(fd);
    std::string ppm =
        "P6\n" + std::to_string(shot.width) + " " + std::to_string(shot.height) + "\n255\n";
    for (const Rgb& pixel : shot.pixels) ppm += {char(pixel.r), char(pixel.g), char(pixel.b)};
    e2e::writeFile(pattern, ppm);
    return pattern;
}

// Blank means the same pixels as the last cell of the row, so the answer holds only where that
// cell is itself empty.
bool TerminalWindow::blank(const Screenshot& shot, int row, int col) const {
    const CellGeometry& cell = terminal_.cell;
    // windowWidth(0) is the padding and slack alone: a shot 484 wide with padding 2 and cells 6
    // wide gives 480 / 6 - 1 = 79.
    int lastColumn = (shot.width - cell.windowWidth(0)) / cell.width - 1;
    return sameCellPixels(shot, terminal_.cell, row, col, row, lastColumn);
}

// A single colour rules out a visible character, and differing from the row's last cell rules out
// an empty one.
bool TerminalWindow::blockCursor(const Screenshot& shot, int row, int col) const {
    return oneColourCell(shot, terminal_.cell, row, col) && !blank(shot, row, col);
}

} // namespace window
