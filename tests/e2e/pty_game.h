// The game under a pseudo-terminal without an emulator: its output read as
// it comes and counted frame by frame.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The game's window: a pseudo-terminal of 80 x 31. False when none can be had.
bool openGameTerminal(int& master, int& slave);
// What runs the game on its terminal.
enum class Runner {
    Alone, // the game is the terminal's program
    // Under job control: the game in a foreground process group of its own
    // below a parent that, like a job-control shell, waits for it without ever
    // touching the terminal: Ctrl-Z stops it, and SIGCONT resumes it still in
    // the foreground, with nobody but the game to set the terminal's modes.
    JobControl,
    // A shell that starts the game, says how it ended (SHELL_SAYS and the
    // status, on a line of its own) and then reads the terminal as the next
    // command would (cat, which shows each line it gets).
    Shell,
};
constexpr std::string_view SHELL_SAYS = "the game ended with ";

// In a child just forked: a session of its own whose controlling terminal
// is `slave` (or that has none, when not `controlling`), standard input from
// `input`, standard output and error to the terminal, and the game run there
// by `runner`. Never returns.
[[noreturn]] void runGameOn(int slave, int input, Runner runner, bool controlling = true);

// Where the game's standard input comes from.
enum class Input {
    Terminal, // the pseudo-terminal itself, as for a player
    // The pseudo-terminal, but not as the game's controlling terminal (as
    // `setsid -w` starts it): its closing sends the game no SIGHUP.
    DetachedTerminal,
    DevNull, // an input that is at its end from the start
    Pipe,    // a pipe that the test writes to, and may leave empty
};

// What the game finds at /proc.
enum class Proc {
    Shown,
    // An empty folder, as in a chroot or a container without /proc: the game
    // (and what runs it) in a mount namespace of its own, with a tmpfs over
    // /proc. Only where such a namespace can be made (whyProcCannotBeHidden).
    Hidden,
};
// Why /proc cannot be hidden from a game here (neither root's privilege nor
// user namespaces to make a mount namespace), or nothing when it can.
std::optional<std::string> whyProcCannotBeHidden();

// The game under an 80 x 31 pseudo-terminal, its output counted frame by frame
// (every frame begins with the cursor-home sequence).
class PtyGame {
  public:
    explicit PtyGame(Input input = Input::Terminal, Runner runner = Runner::Alone,
                     Proc proc = Proc::Shown);
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    bool started() const { return game_ > 0; }
    // The game's own process.
    pid_t pid() const { return game_; }
    // What runs the game: the game itself, its parent under job control, or
    // the shell (which becomes cat once the game has ended).
    pid_t runner() const { return pid_; }
    // The terminal's modes as the game's side of it has them now.
    std::optional<termios> modes() const;

    // Writes bytes to the game's input: the terminal or the pipe.
    bool type(const std::string& bytes);
    // Gives the window another size, as a player dragging its corner does: the
    // programs in front get SIGWINCH.
    bool resize(int columns, int lines);
    // Closes the terminal's other end, as a window that is closed does.
    void closeWindow();
    // Reads the game's output for windowMs and returns the frames begun in
    // that time; with keyEveryMs > 0 it types key at that interval meanwhile.
    int pump(int windowMs, int keyEveryMs = 0, const std::string& key = "");
    // Reads output until count frames have begun or timeoutMs pass.
    bool waitForFrames(int count, int timeoutMs = 5000);
    // Reads output until the game ends; its exit status, or -(signal) when a
    // signal ended it, or nothing at the deadline.
    std::optional<int> waitForExit(int timeoutMs = 5000);
    // Under Runner::Shell: reads output until the shell says how the game
    // ended; the status it saw, or nothing at the deadline.
    std::optional<int> waitForShell(int timeoutMs = 5000);
    // Under Runner::Shell: what the terminal showed after the shell said so,
    // reading for a further quietMs: the echo of every byte that reached the
    // shell, and cat's copy of every line.
    std::string reachedTheShell(int quietMs = 300);
    // Everything the game has written so far.
    const std::string& output() const { return output_; }
    int framesSeen() const { return frames_; }
    // The processor time the game used in all, in milliseconds, once it has
    // ended (Runner::Alone: the game is the test's own child).
    std::optional<long long> cpuMsAtExit() const { return cpuMs_; }
    // Frame i as it arrived (from its cursor-home up to the next frame's, or
    // what has come of it so far), and when its first bytes were read.
    std::string frame(int i) const;
    std::chrono::steady_clock::time_point frameTime(int i) const { return frameTimes_[i]; }

  private:
    void drain(int waitMs);
    // Where the output goes on after the shell's line, or npos before it.
    size_t afterShellSaid() const;
    int master_ = -1;
    int pipeWrite_ = -1;
    Runner runner_;
    pid_t pid_ = -1; // our child: the game, or what runs it
    pid_t game_ = -1;
    bool hungUp_ = false;
    std::optional<int> exit_;
    std::optional<long long> cpuMs_;
    std::string output_;
    int frames_ = 0;
    std::vector<size_t> frameStarts_;
    std::vector<std::chrono::steady_clock::time_point> frameTimes_;
};

} // namespace e2e
