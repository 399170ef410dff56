// The game behind a slow link: a pseudo-terminal whose output a reader
// thread takes at a set rate.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
