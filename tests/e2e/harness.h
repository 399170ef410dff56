// Plays the built game the way a player meets it: in a pseudo-terminal,
// with the screen read back by a real terminal emulator (tmux).
//
// Every wait here polls against a deadline; every process, pseudo-terminal
// and tmux server a helper starts is ended by its destructor.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The built game, as CMake hands it to the test.
const std::string& gamePath();

// Polls done() every few milliseconds until it holds or timeoutMs pass.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs a program (no shell) with standard input from /dev/null and returns
// its exit status and what it wrote; a program still running at the
// deadline is killed and reported with status -1.
struct RunResult {
    int status;
    std::string output;
};
RunResult run(const std::vector<std::string>& argv, int timeoutMs = 5000);

std::string readFile(const std::string& path);
// Quotes text as one word for /bin/sh.
std::string shellQuote(const std::string& text);
void writeFile(const std::string& path, const std::string& text);

// ---- Processes --------------------------------------------------------------

// The one-letter run state of a process from /proc ('R', 'S', 'T', 'Z'...),
// or 0 once it is gone.
char processState(pid_t pid);
// The first process below ancestor (children first, then their children)
// whose command name is name; 0 when there is none.
pid_t findDescendant(pid_t ancestor, const std::string& name);
std::vector<pid_t> descendants(pid_t ancestor);

// ---- Terminal modes ---------------------------------------------------------

// The attributes of a terminal device, read without making it ours.
std::optional<termios> terminalModes(const std::string& ttyPath);
bool sameModes(const termios& a, const termios& b);
// Echo and line editing both on: the terminal as a shell leaves it.
bool isCooked(const termios& modes);
// Echo and line editing both off: the game's raw mode.
bool isRaw(const termios& modes);
// The modes that "stty -g" printed.
std::optional<termios> parseSttyG(const std::string& text);

// ---- The screen -------------------------------------------------------------

// A palette index, or DEFAULT_COLOUR for the terminal's own colour.
constexpr int DEFAULT_COLOUR = -1;

// One character cell as the emulator holds it. The game's cells are the
// upper half block (upper half = foreground, lower half = background) or a
// space (both halves the background).
struct Cell {
    std::string ch = " ";
    int fg = DEFAULT_COLOUR;
    int bg = DEFAULT_COLOUR;
    int upper() const;
    int lower() const;
};

struct Screen {
    std::vector<std::vector<Cell>> rows;
    const Cell& at(int row, int col) const;
    // The characters of a row, colours dropped, trailing blanks kept.
    std::string text(int row) const;
    // Where an ASCII text first stands on the screen, as (row, column).
    std::optional<std::pair<int, int>> find(const std::string& ascii) const;
    // Every row as "upper/lower" palette pairs: for failure messages.
    std::string describe(int row0 = 0, int row1 = 29, int col0 = 0, int col1 = 79) const;
};

// Turns "capture-pane -p -e -N" output into cells. Colour changes carry over
// from cell to cell and line to line, as tmux writes them.
Screen parseCapture(const std::string& capture, int width = 80);

// ---- tmux -------------------------------------------------------------------

// A private tmux server (its own socket in its own folder) with one session
// of one 80 x 31 pane, no status line.
class TmuxSession {
  public:
    TmuxSession();
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The folder that belongs to this session: scripts and result files.
    const std::string& dir() const { return dir_; }

    // Starts the pane with a shell command line (run by /bin/sh -c).
    bool start(const std::string& commandLine);
    // Starts the pane with the game itself as its program.
    bool startGame();
    // Starts the game through a wrapper that, once the game has ended, leaves
    // "stty -g" from before and after, and the exit status, in dir(), prints
    // AFTER and then idles so that the pane stays for inspection. With an
    // output filter the game's output goes through that shell command instead
    // of to the pane (the status is then the filter's).
    bool startWrappedGame(const std::string& outputFilter = "");
    // The wrapper's results, once the game has ended.
    std::optional<int> wrappedStatus() const;
    std::string wrappedModesBefore() const;
    std::string wrappedModesAfter() const;

    // Copies everything the pane's program writes into a file.
    bool record(const std::string& path);

    // Types raw bytes into the pane.
    bool sendBytes(const std::string& bytes);
    bool sendArrow(char final) { return sendBytes(std::string("\x1b[") + final); }

    Screen screen();
    // Captures until accept(screen) holds or timeoutMs pass; returns the last
    // capture either way.
    Screen waitForScreen(const std::function<bool(const Screen&)>& accept, int timeoutMs = 5000);

    bool cursorVisible();
    std::string paneTty();
    pid_t panePid();
    // The game's process inside the pane, found by its name.
    pid_t gamePid();

    // Resizes the window, as a player dragging its corner would: the
    // program in the pane gets SIGWINCH.
    bool resize(int columns, int lines);
    // The lines that scrolled off the top into tmux's scrollback.
    int historySize();
    // The whole pane, however wide it is.
    Screen wholeScreen();

  private:
    std::vector<std::string> tmux(std::vector<std::string> args) const;
    std::string query(const std::string& format);
    std::string dir_;
    std::string socket_;
};

// ---- A pseudo-terminal without an emulator ----------------------------------

// Where the game's standard input comes from.
enum class Input {
    Terminal, // the pseudo-terminal itself, as for a player
    DevNull,  // an input that is at its end from the start
    Pipe,     // a pipe that the test writes to, and may leave empty
};

// The game under an 80 x 31 pseudo-terminal, its output counted frame by frame
// (every frame begins with the cursor-home sequence).
//
// Under job control the game runs in a foreground process group of its own
// below a parent that, like a job-control shell, waits for it without ever
// touching the terminal: Ctrl-Z stops it, and SIGCONT resumes it still in the
// foreground, with nobody but the game to set the terminal's modes.
class PtyGame {
  public:
    explicit PtyGame(Input input = Input::Terminal, bool underJobControl = false);
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    bool started() const { return game_ > 0; }
    // The game's own process.
    pid_t pid() const { return game_; }
    // The terminal's modes as the game's side of it has them now.
    std::optional<termios> modes() const;

    // Writes bytes to the game's input: the terminal or the pipe.
    bool type(const std::string& bytes);
    // Reads the game's output for windowMs and returns the frames begun in
    // that time; with keyEveryMs > 0 it types key at that interval meanwhile.
    int pump(int windowMs, int keyEveryMs = 0, const std::string& key = "");
    // Reads output until count frames have begun or timeoutMs pass.
    bool waitForFrames(int count, int timeoutMs = 5000);
    // Reads output until the game ends; its exit status, or -(signal) when a
    // signal ended it, or nothing at the deadline.
    std::optional<int> waitForExit(int timeoutMs = 5000);
    // Everything the game has written so far.
    const std::string& output() const { return output_; }
    int framesSeen() const { return frames_; }
    // Frame i as it arrived (from its cursor-home up to the next frame's, or
    // what has come of it so far), and when its first bytes were read.
    std::string frame(int i) const;
    std::chrono::steady_clock::time_point frameTime(int i) const { return frameTimes_[i]; }

  private:
    void drain(int waitMs);
    int master_ = -1;
    int pipeWrite_ = -1;
    pid_t pid_ = -1; // our child: the game, or its parent under job control
    pid_t game_ = -1;
    bool hungUp_ = false;
    std::optional<int> exit_;
    std::string output_;
    int frames_ = 0;
    std::vector<size_t> frameStarts_;
    std::vector<std::chrono::steady_clock::time_point> frameTimes_;
};

// ---- A terminal that takes no output --------------------------------------

// The bytes the process has written so far (all its files), or -1 once it
// is gone.
long long bytesWritten(pid_t pid);
// Waits until the process has written nothing for stillMs, as a game does
// once its terminal, whose output nobody reads, has taken all it can.
bool waitForStalledOutput(pid_t pid, int stillMs = 500, int timeoutMs = 5000);

} // namespace e2e

// ---- A terminal behind a slow link ------------------------------------------

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace e2e {

// The game under an 80 x 31 pseudo-terminal whose output a reader thread
// takes promptly, as a terminal emulator does, but at most bytesPerSecond
// (0: as fast as it comes), as behind a slow link. Every byte is kept with
// the time it was read. The test keeps the game's side of the terminal open
// too, so that its file description can be looked at after the game is gone.
class PacedTerminal {
  public:
    explicit PacedTerminal(int64_t bytesPerSecond);
    ~PacedTerminal();
    PacedTerminal(const PacedTerminal&) = delete;
    PacedTerminal& operator=(const PacedTerminal&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The terminal's modes before the game started, and now.
    const termios& modesAtStart() const { return modesAtStart_; }
    std::optional<termios> modes() const;
    // The file status flags (O_NONBLOCK and the like) of the description
    // that the game's standard input and output share.
    int gameSideFlags() const;

    bool type(const std::string& bytes);
    // Everything read so far.
    std::string output() const;
    // Seconds from the start until the byte at offset was read.
    double secondsAt(size_t offset) const;
    // Waits until count frames have begun, or a frame whose bytes hold
    // `text` has, or timeoutMs pass.
    bool waitForFrames(int count, int timeoutMs = 10000);
    bool waitForText(const std::string& text, int timeoutMs = 10000);
    // The game's exit status, or -(signal) when a signal ended it, or nothing
    // at the deadline.
    std::optional<int> waitForExit(int timeoutMs = 5000);
    // Waits until the reader has taken every byte the game wrote (after its
    // end), or timeoutMs pass.
    bool waitForDrained(int timeoutMs = 5000);

  private:
    void readLoop(int64_t bytesPerSecond);
    int countNew(const std::string& text, size_t& from) const;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::optional<int> exit_;
    termios modesAtStart_{};
    std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::string output_;
    // For each read, the output's size after it and its time in seconds.
    std::vector<std::pair<size_t, double>> reads_;
    std::atomic<bool> stop_ = false;
    std::thread reader_;
};

} // namespace e2e
