/*
 * Runs the game on real terminals and reads back what it wrote: in a private tmux server, on a
 * bare pseudo-terminal, or on one emptied at a limited rate. tmux is driven by separate client
 * commands through run, and its captures pass through parseCapture into a Screen of cells. PtyGame
 * takes in output while a test calls drain or a method built on it; PacedTerminal has a thread
 * that reads all the time and shares the output under a mutex. Waits poll against steady-clock
 * deadlines, and the destructors kill and reap what was started.
 */
#include "e2e/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Held at 0 because poll takes a negative timeout as "wait for ever". The last fraction of a
// millisecond is cut off and counts as no time left.
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

Clock::time_point after(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

std::string trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Waits for a child of ours until the deadline; kills it when it is late.
int reap(pid_t pid, Clock::time_point deadline) {
    // The result is the exit code, or -1 for a child that was late or died of a signal.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (msLeft(deadline) == 0) {
            kill(pid, SIGKILL);
            // This wait may block, since SIGKILL can't be caught; it collects the child so that no
            // zombie stays.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tells the process directories in /proc from entries such as "self"; an empty name is no number.
bool isNumber(const char* name) {
    if (!*name) return false;
    for (const char* p = name; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

pid_t parentOf(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold blanks and parentheses, so the last ")" marks its
    // end: "12 (a) b) S 7" gives state S and parent 7.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) return 0;
    return ppid;
}

// A snapshot: a process may end before its files are read, and parentOf then gives 0.
std::vector<pid_t> allProcesses() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (dirent* entry = readdir(proc))
        if (isNumber(entry->d_name)) pids.push_back(pid_t(std::atoi(entry->d_name)));
    closedir(proc);
    return pids;
}

// A zombie counts as gone, since it runs no more code and only waits to be collected; state 0
// means that /proc no longer has the process.
bool gone(pid_t pid) {
    char state = processState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

// ---- SGR parsing for the capture --------------------------------------------

// The xterm palette's RGB for an index, to recognise a colour that the
// emulator chose to report in RGB form.
int paletteFromRgb(int r, int g, int b) {
    // The 6 x 6 x 6 cube starts at index 16, with blue changing fastest: (95, 255, 135) has the
    // levels 1, 5, 2, so i is 36 + 30 + 2 = 68 and the index 84.
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int i = 0; i < 216; i++)
        if (levels[i / 36] == r && levels[i / 6 % 6] == g && levels[i % 6] == b) return 16 + i;
    // The grey ramp from 8 to 238 in steps of 10, at indices 232 to 255.
    for (int i = 0; i < 24; i++)
        if (r == g && g == b && r == 8 + 10 * i) return 232 + i;
    return 1000000 + (r << 16 | g << 8 | b); // no palette colour: never equals one
}

struct Pen {
    int fg = DEFAULT_COLOUR;
    int bg = DEFAULT_COLOUR;
    bool reverse = false;
};

// Reads an extended colour (5;n or 2;r;g;b) that starts at params[i + 1];
// advances i past it.
int extendedColour(const std::vector<int>& params, size_t& i) {
    // Leaves i on the last number it used, as the caller's loop steps past that one: for 38;5;84;7
    // it returns 84 and the loop goes on with the 7.
    if (i + 2 < params.size() && params[i + 1] == 5) {
        i += 2;
        return params[i];
    }
    if (i + 4 < params.size() && params[i + 1] == 2) {
        i += 4;
        return paletteFromRgb(params[i - 2], params[i - 1], params[i]);
    }
    // A colour cut short or of another kind can't be measured, so the rest of the sequence is
    // dropped.
    i = params.size();
    return DEFAULT_COLOUR;
}

void applySgr(Pen& pen, const std::string& body) {
    std::vector<int> params;
    std::string field;
    // The added ";" closes the last field. An empty body thus gives one parameter 0, which makes
    // "\e[m" a reset.
    for (char c : body + ";") {
        if (c == ';' || c == ':') {
            params.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
            field.clear();
        } else {
            field += c;
        }
    }
    // Taken from left to right, so 0;48;5;84 first resets the pen and then sets the background.
    // Codes without a branch, such as 1 for bold, change nothing.
    for (size_t i = 0; i < params.size(); i++) {
        int p = params[i];
        if (p == 0)
            pen = Pen{};
        else if (p == 7)
            pen.reverse = true;
        else if (p == 27)
            pen.reverse = false;
        else if (p >= 30 && p <= 37)
            pen.fg = p - 30;
        else if (p >= 90 && p <= 97)
            pen.fg = p - 90 + 8;
        else if (p == 39)
            pen.fg = DEFAULT_COLOUR;
        else if (p >= 40 && p <= 47)
            pen.bg = p - 40;
        else if (p >= 100 && p <= 107)
            pen.bg = p - 100 + 8;
        else if (p == 49)
            pen.bg = DEFAULT_COLOUR;
        else if (p == 38)
            pen.fg = extendedColour(params, i);
        else if (p == 48)
            pen.bg = extendedColour(params, i);
    }
}

// Goes by the first byte alone: 0xE2 of the half block gives 3. A stray continuation byte counts
// as 1, so the parser moves on in any case.
size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Skips an escape sequence that starts at line[i] (ESC); applies it when it
// sets colours. Returns the index after it.
size_t escapeSequence(const std::string& line, size_t i, Pen& pen) {
    if (i + 1 >= line.size()) return line.size();
    if (line[i + 1] != '[') return i + 2;
    // Parameters lie below 0x40; the first byte from 0x40 to 0x7e ends the sequence and names it.
    size_t end = i + 2;
    while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7e)) end++;
    if (end >= line.size()) return line.size();
    // Passes on what stands between "\e[" and "m": "48;5;84" for a background.
    if (line[end] == 'm') applySgr(pen, line.substr(i + 2, end - i - 2));
    return end + 1;
}

// The pen belongs to the caller, so colours set on one line still hold on the next. Each character
// becomes one cell.
std::vector<Cell> parseLine(const std::string& line, Pen& pen, int width) {
    std::vector<Cell> cells;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '\x1b') {
            i = escapeSequence(line, i, pen);
            continue;
        }
        size_t n = utf8Length((unsigned char)line[i]);
        Cell cell;
        cell.ch = line.substr(i, n);
        // Swapped here and not in the pen, because the colours may change while reverse is on, and
        // switching it off must bring back the right ones.
        cell.fg = pen.reverse ? pen.bg : pen.fg;
        cell.bg = pen.reverse ? pen.fg : pen.bg;
        cells.push_back(cell);
        i += n;
    }
    // Short lines are filled with default cells and long ones cut, so each row has exactly width
    // columns.
    cells.resize(size_t(width));
    return cells;
}

const char* const UPPER_HALF = "\xe2\x96\x80";

} // namespace

const std::string& gamePath() {
    static const std::string path = ZEPHYR_GAME_PATH;
    return path;
}

// Asks done before it looks at the clock, so even a timeout of 0 gives one try.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = after(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (msLeft(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Collects stdout and stderr in one string until the program closes them or time is up; reading
// and reaping share one deadline. The status is 127 when the program can't be started and -1 when
// there is no exit code.
RunResult run(const std::vector<std::string>& argv, int timeoutMs) {
    auto deadline = after(timeoutMs);
    int out[2];
    // The flag closes both pipe ends at exec, while the copies that dup2 makes on 1 and 2 lose it
    // and stay open.
    if (pipe2(out, O_CLOEXEC) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        // Otherwise a tmux client, when the tests themselves run inside tmux, would take itself to
        // be nested in that session.
        unsetenv("TMUX");
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Not exit, which would flush copies of the parent's stdio buffers and run its exit
        // handlers in the child.
        _exit(127);
    }
    // While this end stayed open here, the read below would never come to an end of file.
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, msLeft(deadline)) <= 0) break;
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, size_t(n));
    }
    close(out[0]);
    if (pid < 0) return {-1, output};
    return {reap(pid, deadline), output};
}

// A single quote can't stand inside single quotes, so it closes them, adds an escaped quote and
// opens them again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads to the end instead of asking for a size, since /proc files report 0. A file that can't be
// opened gives an empty string, which the callers take as "process gone" or "not written yet".
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// ---- Processes --------------------------------------------------------------

char processState(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    // The state letter comes one blank after the last ")", as in "12 (game) S 7". A result of 0
    // means that there is no such process.
    if (close == std::string::npos || close + 2 >= stat.size()) return 0;
    return stat[close + 2];
}

// Reads the process table once and then goes down generation by generation, so children come
// before grandchildren. The ancestor itself is left out, and so is a process that has since passed
// to another parent.
std::vector<pid_t> descendants(pid_t ancestor) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (pid_t pid : allProcesses()) children[parentOf(pid)].push_back(pid);
    std::vector<pid_t> found;
    std::vector<pid_t> level{ancestor};
    while (!level.empty()) {
        std::vector<pid_t> next;
        for (pid_t parent : level)
            for (pid_t child : children[parent]) next.push_back(child);
        found.insert(found.end(), next.begin(), next.end());
        level = next;
    }
    return found;
}

// Compares with comm, which the kernel cuts to 15 characters, so a longer name must be cut by the
// caller.
pid_t findDescendant(pid_t ancestor, const std::string& name) {
    for (pid_t pid : descendants(ancestor))
        if (trimmed(readFile("/proc/" + std::to_string(pid) + "/comm")) == name) return pid;
    return 0;
}

// ---- Terminal modes ---------------------------------------------------------

std::optional<termios> terminalModes(const std::string& ttyPath) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_NONBLOCK keeps
    // open from waiting for a carrier.
    int fd = open(ttyPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios modes{};
    bool ok = tcgetattr(fd, &modes) == 0;
    close(fd);
    if (!ok) return std::nullopt;
    return modes;
}

// Goes field by field because the struct also holds the line speeds, which parseSttyG doesn't fill
// in.
bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool isCooked(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

// Not the opposite of isCooked: with just one of the two flags set, both are false.
bool isRaw(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == 0;
}

// Reads the form of stty -g: four flag words and then the control characters, all in hex and
// parted by colons. With fewer than 4 + NCCS fields there is no result.
std::optional<termios> parseSttyG(const std::string& text) {
    std::vector<unsigned long> fields;
    std::stringstream in(trimmed(text));
    std::string field;
    while (std::getline(in, field, ':')) fields.push_back(std::strtoul(field.c_str(), nullptr, 16));
    if (fields.size() < 4 + NCCS) return std::nullopt;
    termios modes{};
    modes.c_iflag = tcflag_t(fields[0]);
    modes.c_oflag = tcflag_t(fields[1]);
    modes.c_cflag = tcflag_t(fields[2]);
    modes.c_lflag = tcflag_t(fields[3]);
    for (int i = 0; i < NCCS; i++) modes.c_cc[i] = cc_t(fields[size_t(4 + i)]);
    return modes;
}

// ---- The screen -------------------------------------------------------------

int Cell::upper() const {
    // The half block paints the upper half in the foreground and lets the background show below;
    // another character, such as a blank, counts as background in both halves.
    return ch == UPPER_HALF ? fg : bg;
}
int Cell::lower() const {
    return bg;
}

const Cell& Screen::at(int row, int col) const {
    // Static, so the returned reference stays valid. The colour -2 is no palette index, so a look
    // outside the screen fails a comparison instead of reading past the rows.
    static const Cell outside{"", -2, -2};
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= int(rows[size_t(row)].size()))
        return outside;
    return rows[size_t(row)][size_t(col)];
}

std::string Screen::text(int row) const {
    std::string line;
    if (row < 0 || row >= int(rows.size())) return line;
    for (const Cell& cell : rows[size_t(row)]) line += cell.ch.empty() ? " " : cell.ch;
    return line;
}

std::optional<std::pair<int, int>> Screen::find(const std::string& ascii) const {
    for (size_t row = 0; row < rows.size(); row++) {
        // Adding to col, not subtracting from the size, keeps the unsigned sum right for rows
        // shorter than the text. A match must lie within one row.
        for (size_t col = 0; col + ascii.size() <= rows[row].size(); col++) {
            size_t i = 0;
            while (i < ascii.size() && rows[row][col + i].ch == std::string(1, ascii[i])) i++;
            if (i == ascii.size()) return std::pair<int, int>{int(row), int(col)};
        }
    }
    return std::nullopt;
}

std::string Screen::describe(int row0, int row1, int col0, int col1) const {
    std::ostringstream text;
    for (int row = row0; row <= row1; row++) {
        text << "row " << row << ":";
        for (int col = col0; col <= col1; col++)
            text << " " << at(row, col).upper() << "/" << at(row, col).lower();
        text << "\n";
    }
    return text.str();
}

Screen parseCapture(const std::string& capture, int width) {
    Screen screen;
    Pen pen;
    std::stringstream in(capture);
    std::string line;
    while (std::getline(in, line)) screen.rows.push_back(parseLine(line, pen, width));
    return screen;
}

// ---- tmux -------------------------------------------------------------------

TmuxSession::TmuxSession() {
    // The server leaves its starter behind: as a subreaper we inherit it and
    // everything it leaves, and can reap them when the session ends.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // mkdtemp writes the name into the array, which therefore can't be a constant. If it fails,
    // dir_ stays empty and start refuses to run.
    char pattern[] = "/tmp/zephyr-e2e-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
    // A socket of its own keeps this server apart from one the user may be running.
    socket_ = dir_ + "/sock";
    // Without the status line the pane gets all the lines of the window.
    writeFile(dir_ + "/tmux.conf", "set -g status off\n"
                                   "set -g default-shell /bin/sh\n"
                                   "set -g history-limit 100\n");
}

TmuxSession::~TmuxSession() {
    // The server must be asked for its pid, and its descendants listed, while it still runs: once
    // it is dead they pass to another parent and can't be found from it.
    std::string serverPid = query("#{pid}");
    pid_t server = pid_t(std::atoi(serverPid.c_str()));
    std::vector<pid_t> left;
    if (server > 0) {
        left = descendants(server);
        left.push_back(server);
    }
    run(tmux({"kill-server"}), 3000);
    if (!waitUntil(
            [&] {
                for (pid_t pid : left)
                    if (!gone(pid)) return false;
                return true;
            },
            3000)) {
        for (pid_t pid : left)
            if (!gone(pid)) kill(pid, SIGKILL);
    }
    // Repeated because an orphan becomes ours only when its parent is gone. waitpid fails without
    // harm for those that aren't our children, and the second loop asks whether a zombie is left.
    waitUntil(
        [&] {
            for (pid_t pid : left) waitpid(pid, nullptr, WNOHANG);
            for (pid_t pid : left)
                if (processState(pid) == 'Z') return false;
            return true;
        },
        2000);
    if (!dir_.empty()) {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) const {
    // Naming the configuration with -f keeps the user's own from being read.
    std::vector<std::string> argv{"tmux", "-S", socket_, "-f", dir_ + "/tmux.conf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string TmuxSession::query(const std::string& format) {
    RunResult result = run(tmux({"display-message", "-p", "-t", "game", format}), 3000);
    return result.status == 0 ? trimmed(result.output) : std::string();
}

bool TmuxSession::start(const std::string& commandLine) {
    if (dir_.empty()) return false;
    // A frame is 30 rows, each ended by a newline; the 31st line takes the cursor after the last
    // one, so the screen doesn't scroll.
    RunResult result =
        run(tmux({"new-session", "-d", "-s", "game", "-x", "80", "-y", "31", commandLine}), 5000);
    return result.status == 0;
}

bool TmuxSession::startGame() {
    // exec puts the game in the shell's place, so the pane's own process is the game.
    return start("exec " + shellQuote(gamePath()));
}

bool TmuxSession::startWrappedGame(const std::string& outputFilter) {
    const std::string d = shellQuote(dir_);
    // With a filter, the shell's $? is the status of the filter, the last command of the pipeline.
    const std::string game =
        shellQuote(gamePath()) + (outputFilter.empty() ? "" : " | " + outputFilter);
    // The traps do nothing but keep the shell alive; caught signals go back to their default in
    // the game, where ignored ones would stay ignored. The status is written last and moved into
    // place, so whoever can read it finds it whole and "after" complete. The sleep keeps the pane
    // open for looking at.
    writeFile(dir_ + "/wrapper.sh", "trap : INT QUIT TERM HUP\n"
                                    "stty -g > " +
                                        d + "/before\n" + game +
                                        "\n"
                                        "status=$?\n"
                                        "stty -g > " +
                                        d +
                                        "/after\n"
                                        "printf AFTER\n"
                                        "echo $status > " +
                                        d + "/status.part && mv " + d + "/status.part " + d +
                                        "/status\n"
                                        "exec sleep 120\n");
    return start("exec /bin/sh " + shellQuote(dir_ + "/wrapper.sh"));
}

// Empty until the wrapper has moved the status file into place, so it can be polled for the game's
// end.
std::optional<int> TmuxSession::wrappedStatus() const {
    std::string text = trimmed(readFile(dir_ + "/status"));
    if (text.empty()) return std::nullopt;
    return std::atoi(text.c_str());
}

std::string TmuxSession::wrappedModesBefore() const {
    return trimmed(readFile(dir_ + "/before"));
}
std::string TmuxSession::wrappedModesAfter() const {
    return trimmed(readFile(dir_ + "/after"));
}

bool TmuxSession::record(const std::string& path) {
    return run(tmux({"pipe-pane", "-o", "-t", "game", "cat >> " + shellQuote(path)}), 3000)
               .status == 0;
}

// Sent as hex codes so that tmux doesn't read the bytes as key names: "\x1b[A" goes out as 1b 5b
// 41. The unsigned char matters, as a negative one would print as more than two digits.
bool TmuxSession::sendBytes(const std::string& bytes) {
    std::vector<std::string> args{"send-keys", "-t", "game", "-H"};
    char hex[3];
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", c);
        args.push_back(hex);
    }
    return run(tmux(args), 3000).status == 0;
}

Screen TmuxSession::screen() {
    // -e keeps the colours, and -N the blanks at the ends of lines, which are coloured cells here.
    RunResult result = run(tmux({"capture-pane", "-p", "-e", "-N", "-t", "game"}), 3000);
    return parseCapture(result.status == 0 ? result.output : std::string());
}

// Returns the last screen seen whether or not it was accepted, so the caller must check it again
// and can describe it on failure.
Screen TmuxSession::waitForScreen(const std::function<bool(const Screen&)>& accept, int timeoutMs) {
    Screen last;
    waitUntil(
        [&] {
            last = screen();
            return accept(last);
        },
        timeoutMs);
    return last;
}

bool TmuxSession::cursorVisible() {
    return query("#{cursor_flag}") == "1";
}
std::string TmuxSession::paneTty() {
    return query("#{pane_tty}");
}
pid_t TmuxSession::panePid() {
    return pid_t(std::atoi(query("#{pane_pid}").c_str()));
}

pid_t TmuxSession::gamePid() {
    pid_t pane = panePid();
    if (pane <= 0) return 0;
    // The kernel keeps 15 characters of a process name in comm.
    std::string name = std::filesystem::path(gamePath()).filename().string().substr(0, 15);
    // Started directly, the game is the pane's process; under the wrapper it is a descendant of
    // the shell.
    if (trimmed(readFile("/proc/" + std::to_string(pane) + "/comm")) == name) return pane;
    return findDescendant(pane, name);
}

bool TmuxSession::resize(int columns, int lines) {
    return run(tmux({"resize-window", "-t", "game", "-x", std::to_string(columns), "-y",
                     std::to_string(lines)}),
               3000)
               .status == 0;
}

int TmuxSession::historySize() {
    std::string text = query("#{history_size}");
    // -1 for a failed query, so it can't pass for a history of 0 lines.
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// Asks for the pane's present width, so that rows are neither cut nor filled to a fixed one after
// a resize.
Screen TmuxSession::wholeScreen() {
    int width = std::atoi(query("#{pane_width}").c_str());
    RunResult result = run(tmux({"capture-pane", "-p", "-e", "-N", "-t", "game"}), 3000);
    return parseCapture(result.status == 0 ? result.output : std::string(), width);
}

// ---- PtyGame ----------------------------------------------------------------

namespace {

// Gives the terminal to a new process group running the game and waits for
// the game as a job-control shell does, without touching the terminal; ends
// the way the game ended.
[[noreturn]] void runAsForegroundJob() {
    // A background process that calls tcsetpgrp is stopped by SIGTTOU unless it ignores the
    // signal. The child sets it back to default before exec, because an ignored signal would stay
    // ignored in the game.
    signal(SIGTTOU, SIG_IGN);
    pid_t game = fork();
    if (game == 0) {
        // Done here and in the parent, so the group exists and owns the terminal whichever of the
        // two runs first.
        setpgid(0, 0);
        tcsetpgrp(0, getpid());
        signal(SIGTTOU, SIG_DFL);
        execl(gamePath().c_str(), gamePath().c_str(), (char*)nullptr);
        _exit(127);
    }
    setpgid(game, game);
    tcsetpgrp(0, game);
    int status = 0;
    // WUNTRACED also reports a stop. The loop then just waits again, so a suspended game stays
    // suspended until something else continues it.
    while (waitpid(game, &status, WUNTRACED) == game && WIFSTOPPED(status)) {}
    // Dies of the same signal, so that the waiting test sees how the game itself ended.
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

} // namespace

PtyGame::PtyGame(Input input, bool underJobControl) {
    int slave = -1;
    winsize size{};
    size.ws_row = 31;
    size.ws_col = 80;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    int pipeRead = -1;
    if (input == Input::Pipe) {
        int ends[2];
        if (pipe(ends) != 0) return;
        pipeRead = ends[0];
        pipeWrite_ = ends[1];
    }
    pid_ = fork();
    if (pid_ == 0) {
        // A new session has no controlling terminal yet, which TIOCSCTTY needs in order to give it
        // this one.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        int in = slave;
        if (input == Input::DevNull) in = open("/dev/null", O_RDONLY);
        if (input == Input::Pipe) in = pipeRead;
        dup2(in, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        // Also closes the master and the pipe's write end: with its own copy of the latter the
        // game would never see its input end.
        closefrom(3);
        if (underJobControl) runAsForegroundJob();
        execl(gamePath().c_str(), gamePath().c_str(), (char*)nullptr);
        _exit(127);
    }
    // Once the game's side holds the last copies, its exit makes reads from the master fail with
    // EIO, which drain takes as a hang-up.
    close(slave);
    if (pipeRead >= 0) close(pipeRead);
    // Lets the read loop in drain stop when nothing is left instead of blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    game_ = pid_;
    if (underJobControl && pid_ > 0) {
        std::string name = std::filesystem::path(gamePath()).filename().string().substr(0, 15);
        game_ = 0;
        // The new process bears the game's name only after exec, so it has to be waited for; game_
        // stays 0 if it doesn't appear.
        waitUntil([&] { return (game_ = findDescendant(pid_, name)) > 0; }, 3000);
    }
}

PtyGame::~PtyGame() {
    // Under job control the game's parent reaps it once it is killed.
    if (game_ > 0 && game_ != pid_) {
        kill(game_, SIGKILL);
        kill(game_, SIGCONT);
    }
    // A process whose exit is known has been collected, and its number may belong to another by
    // now, so it gets no signal.
    if (pid_ > 0 && !exit_) {
        if (game_ == pid_) kill(pid_, SIGKILL);
        reap(pid_, after(3000));
    }
    if (game_ > 0 && game_ != pid_) waitpid(game_, nullptr, WNOHANG);
    if (pipeWrite_ >= 0) close(pipeWrite_);
    if (master_ >= 0) close(master_);
}

std::optional<termios> PtyGame::modes() const {
    termios modes{};
    if (master_ < 0 || tcgetattr(master_, &modes) != 0) return std::nullopt;
    return modes;
}

bool PtyGame::type(const std::string& bytes) {
    // With piped input the keys go into the pipe; otherwise the master acts as the keyboard.
    int fd = pipeWrite_ >= 0 ? pipeWrite_ : master_;
    return write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

void PtyGame::drain(int waitMs) {
    pollfd fd{master_, POLLIN, 0};
    if (hungUp_) {
        // After a hang-up, poll on the master would return at once and make waiting loops spin;
        // without descriptors it just sleeps.
        poll(nullptr, 0, waitMs);
    } else if (poll(&fd, 1, waitMs) > 0) {
        char buffer[65536];
        for (;;) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n < 0 && errno == EIO) hungUp_ = true;
            if (n <= 0) break;
            // Starts two bytes back to find a "\e[H" split between two reads. Two bytes can't hold
            // all three, so no frame is counted twice.
            size_t from = output_.size() >= 2 ? output_.size() - 2 : 0;
            output_.append(buffer, size_t(n));
            // All frames found in one read share the time at which it arrived here.
            Clock::time_point now = Clock::now();
            for (size_t at = output_.find("\x1b[H", from); at != std::string::npos;
                 at = output_.find("\x1b[H", at + 3)) {
                frames_++;
                frameStarts_.push_back(at);
                frameTimes_.push_back(now);
            }
        }
    }
    int status = 0;
    // An exit is kept as the code, a death by signal as its negative number: SIGKILL gives -9.
    if (!exit_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int PtyGame::pump(int windowMs, int keyEveryMs, const std::string& key) {
    auto deadline = after(windowMs);
    auto nextKey = Clock::now();
    int before = frames_;
    while (msLeft(deadline) > 0) {
        if (keyEveryMs > 0 && Clock::now() >= nextKey) {
            type(key);
            // Counted from the planned time, not from now, so a late press doesn't delay the ones
            // after it.
            nextKey += std::chrono::milliseconds(keyEveryMs);
        }
        int wait = msLeft(deadline);
        // Wakes for the next key even when the game writes nothing.
        if (keyEveryMs > 0) wait = std::min(wait, std::max(0, msLeft(nextKey)));
        drain(wait);
    }
    return frames_ - before;
}

std::string PtyGame::frame(int i) const {
    // The index must be that of a frame already begun. The newest one runs to the end of the
    // output and may still be incomplete.
    size_t end = size_t(i + 1) < frameStarts_.size() ? frameStarts_[i + 1] : output_.size();
    return output_.substr(frameStarts_[i], end - frameStarts_[i]);
}

// Counts all the frames since the start of the game, not since this call.
bool PtyGame::waitForFrames(int count, int timeoutMs) {
    auto deadline = after(timeoutMs);
    while (frames_ < count && msLeft(deadline) > 0) drain(std::min(20, msLeft(deadline)));
    return frames_ >= count;
}

std::optional<int> PtyGame::waitForExit(int timeoutMs) {
    auto deadline = after(timeoutMs);
    while (!exit_ && msLeft(deadline) > 0) drain(std::min(10, msLeft(deadline)));
    return exit_;
}

// ---- A terminal that takes no output --------------------------------------

long long bytesWritten(pid_t pid) {
    // wchar is the total of what the process's write calls have taken, so it stands still while a
    // write is blocked.
    std::string io = readFile("/proc/" + std::to_string(pid) + "/io");
    size_t at = io.find("wchar: ");
    return at == std::string::npos ? -1 : std::atoll(io.c_str() + at + 7);
}

bool waitForStalledOutput(pid_t pid, int stillMs, int timeoutMs) {
    long long last = bytesWritten(pid);
    auto stillSince = Clock::now();
    return waitUntil(
        [&] {
            long long now = bytesWritten(pid);
            if (now != last) {
                last = now;
                stillSince = Clock::now();
            }
            // Each change starts the quiet time again. An unreadable count stays at -1 and would
            // look quiet, hence the test for now >= 0.
            return now >= 0 && msLeft(stillSince + std::chrono::milliseconds(stillMs)) == 0;
        },
        timeoutMs);
}

} // namespace e2e

// ---- PacedTerminal ------------------------------------------------------------

namespace e2e {

namespace {

// The most a paced reader takes at once after a pause, and the least it
// bothers to read.
constexpr double PACED_BURST = 16384;
// Saves a wake-up for every few bytes: at 100000 bytes a second, 1024 come together in about 10
// ms.
constexpr double PACED_READ_MIN = 1024;

} // namespace

PacedTerminal::PacedTerminal(int64_t bytesPerSecond) {
    winsize size{};
    size.ws_row = 31;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    // Taken before the fork, so these are the modes the game finds.
    tcgetattr(slave_, &modesAtStart_);
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        closefrom(3);
        execl(gamePath().c_str(), gamePath().c_str(), (char*)nullptr);
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Started after the fork and after master_ and start_ are set, since the thread uses both.
    reader_ = std::thread([this, bytesPerSecond] { readLoop(bytesPerSecond); });
}

PacedTerminal::~PacedTerminal() {
    if (pid_ > 0 && !exit_) {
        kill(pid_, SIGKILL);
        reap(pid_, after(3000));
    }
    stop_ = true;
    // The thread must have ended before master_ is closed, or it would go on reading from a closed
    // or reused number.
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// A token bucket: the reader may take what the rate has allowed since its
// last read, at most PACED_BURST, and no read waits for the test.
void PacedTerminal::readLoop(int64_t bytesPerSecond) {
    char buffer[65536];
    double allowance = 0;
    auto last = Clock::now();
    while (!stop_) {
        size_t size = sizeof buffer;
        if (bytesPerSecond > 0) {
            auto now = Clock::now();
            double seconds = std::chrono::duration<double>(now - last).count();
            last = now;
            // At 100000 bytes a second, a pause of 1 ms adds 100; after 0.16 s the cap is reached
            // and a longer pause saves up no more.
            allowance = std::min(PACED_BURST, allowance + seconds * double(bytesPerSecond));
            if (allowance < PACED_READ_MIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // The cap of 16384 is below the buffer's size, so the read fits. Without a rate the
            // whole buffer is offered.
            size = size_t(allowance);
        }
        pollfd fd{master_, POLLIN, 0};
        // The short timeout lets the loop notice stop_ on a silent terminal.
        if (poll(&fd, 1, 10) <= 0) continue;
        ssize_t n = read(master_, buffer, size);
        if (n <= 0) continue;
        allowance -= double(n);
        double at = std::chrono::duration<double>(Clock::now() - start_).count();
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, size_t(n));
        // Stores the length of the output after this read, so that secondsAt can find the read
        // that brought a given byte.
        reads_.emplace_back(output_.size(), at);
    }
}

std::optional<termios> PacedTerminal::modes() const {
    termios modes{};
    if (slave_ < 0 || tcgetattr(slave_, &modes) != 0) return std::nullopt;
    return modes;
}

int PacedTerminal::gameSideFlags() const {
    // The status flags belong to the open terminal that slave_ shares with the game's 0, 1 and 2
    // through fork and dup2, so an O_NONBLOCK set by the game shows up here.
    return slave_ >= 0 ? fcntl(slave_, F_GETFL) : -1;
}

bool PacedTerminal::type(const std::string& bytes) {
    return write(master_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

std::string PacedTerminal::output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
}

double PacedTerminal::secondsAt(size_t offset) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // With reads ending at 100 and 250, byte 99 came with the first and byte 100 with the second.
    // An offset not yet read gives -1.
    for (const auto& [end, at] : reads_)
        if (offset < end) return at;
    return -1;
}

// Counts how often text occurs in what was read, from where the last look
// stopped.
int PacedTerminal::countNew(const std::string& text, size_t& from) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int count = 0;
    for (size_t at = output_.find(text, from); at != std::string::npos;
         at = output_.find(text, at + text.size()))
        count++, from = at + text.size();
    // Leaves the last size - 1 bytes to be looked at again, in case the text is split: after 100
    // bytes, a text of 3 resumes at 98. max keeps it from going back into a match already counted.
    if (output_.size() >= text.size()) from = std::max(from, output_.size() - text.size() + 1);
    return count;
}

bool PacedTerminal::waitForFrames(int count, int timeoutMs) {
    size_t from = 0;
    int frames = 0;
    return waitUntil([&] { return (frames += countNew("\x1b[H", from)) >= count; }, timeoutMs);
}

bool PacedTerminal::waitForText(const std::string& text, int timeoutMs) {
    // Begins at 0, so text that arrived before the call is found too.
    size_t from = 0;
    return waitUntil([&] { return countNew(text, from) > 0; }, timeoutMs);
}

std::optional<int> PacedTerminal::waitForExit(int timeoutMs) {
    waitUntil(
        [&] {
            int status = 0;
            // Once the exit is collected, further calls no longer return pid_, and the stored
            // result stays.
            if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
                exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return exit_.has_value();
        },
        timeoutMs);
    return exit_;
}

bool PacedTerminal::waitForDrained(int timeoutMs) {
    return waitUntil(
        [&] {
            pollfd fd{master_, POLLIN, 0};
            // An empty terminal alone could be a pause between frames; only after the exit does it
            // mean that the reader has taken everything.
            return exit_ && poll(&fd, 1, 0) == 0;
        },
        timeoutMs);
}

} // namespace e2e
