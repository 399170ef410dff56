// The game in a real terminal emulator: a private tmux server, driven by
// its commands, its screen read back with capture-pane.
#pragma once

#include "e2e/screen.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The tmux the tests drive, as the build found it (ZEPHYR_TMUX).
const std::string& tmuxProgram();
// Why the game cannot be played in tmux here, or nothing when it can.
std::string whyNoTmux();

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
    // of to the pane (the status is then the filter's). A set-up command runs
    // in the pane first, before the modes are noted (stty -onlcr, say).
    bool startWrappedGame(const std::string& outputFilter = "", const std::string& setUp = ":");
    // The wrapper's results, once the game has ended.
    std::optional<int> wrappedStatus() const;
    std::string wrappedModesBefore() const;
    std::string wrappedModesAfter() const;

    // Copies everything the pane's program writes into a file.
    bool record(const std::string& path);

    // Types raw bytes into the pane.
    bool sendBytes(const std::string& bytes);
    // Pastes a file's text into the pane, as a terminal pastes a selection:
    // all at once, each line feed sent as CR.
    bool paste(const std::string& path);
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

} // namespace e2e
