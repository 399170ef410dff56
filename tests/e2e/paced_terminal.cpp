/*
 * Runs the game on a pseudo-terminal while a second thread drains its output at a bounded rate and
 * notes when each read came. The constructor opens the terminal, forks the game and starts
 * readLoop; after that the calling thread types into the master side and polls what the reader has
 * gathered. Both threads touch output_ and reads_, so these are used under mutex_, while stop_
 * ends the loop. Only waitForExit stores the game's status, and waitForDrained needs it, so it
 * must come after a waitForExit that saw the game end.
 */
#include "e2e/paced_terminal.h"

#include "e2e/game_facts.h"
#include "e2e/processes.h"
#include "e2e/pty_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The most a paced reader takes at once after a pause, and the least it
// bothers to read.
constexpr double PACED_BURST = 16384;
constexpr double PACED_READ_MIN = 1024;

} // namespace

PacedTerminal::PacedTerminal(int64_t bytesPerSecond) {
    // On failure pid_ stays -1 and no reader starts, which started() reports and the destructor
    // allows for.
    if (!openGameTerminal(master_, slave_)) return;
    // Taken before the fork, while the game cannot yet have changed the modes.
    tcgetattr(slave_, &modesAtStart_);
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) runGameOn(slave_, slave_, Runner::Alone);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    reader_ = std::thread([this, bytesPerSecond] { readLoop(bytesPerSecond); });
}

PacedTerminal::~PacedTerminal() {
    // A stored exit_ means the child is already reaped and its pid may belong to another process,
    // so nothing is killed then.
    if (pid_ > 0 && !exit_) {
        kill(pid_, SIGKILL);
        reap(pid_, after(3000));
    }
    // The reader uses master_, so it must be joined before the descriptor is closed.
    stop_ = true;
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
            // At 10000 bytes a second a pause of 1 ms adds 10 bytes, so an empty bucket needs
            // about 102 ms to reach the 1024 that allow a read.
            allowance = std::min(PACED_BURST, allowance + seconds * double(bytesPerSecond));
            if (allowance < PACED_READ_MIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // At most 16384 here, which fits the buffer.
            size = size_t(allowance);
        }
        pollfd fd{master_, POLLIN, 0};
        // The short timeout lets the loop notice stop_ when the game is silent.
        if (poll(&fd, 1, 10) <= 0) continue;
        ssize_t n = read(master_, buffer, size);
        if (n <= 0) continue;
        allowance -= double(n);
        double at = std::chrono::duration<double>(Clock::now() - start_).count();
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, size_t(n));
        reads_.emplace_back(output_.size(), at);
    }
}

std::optional<termios> PacedTerminal::modes() const {
    termios modes{};
    if (slave_ < 0 || tcgetattr(slave_, &modes) != 0) return std::nullopt;
    return modes;
}

int PacedTerminal::gameSideFlags() const {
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
    // Each end is exclusive: after reads of 100 and 50 bytes the ends are 100 and 150, and offset
    // 100 belongs to the second read.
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
    // Keeps a tail one byte shorter than text, so that a match split between two reads is still
    // found: with 10 bytes read and a text of 4, the next look starts at 7.
    if (output_.size() >= text.size()) from = std::max(from, output_.size() - text.size() + 1);
    return count;
}

bool PacedTerminal::waitForFrames(int count, int timeoutMs) {
    size_t from = 0;
    int frames = 0;
    return waitUntil([&] { return (frames += countNew(std::string(FRAME_START), from)) >= count; },
                     timeoutMs);
}

bool PacedTerminal::waitForText(const std::string& text, int timeoutMs) {
    size_t from = 0;
    return waitUntil([&] { return countNew(text, from) > 0; }, timeoutMs);
}

std::optional<int> PacedTerminal::waitForExit(int timeoutMs) {
    waitUntil(
        [&] {
            int status = 0;
            // Once the child is reaped, later calls get -1 from waitpid and leave exit_ as it was.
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
            return exit_ && poll(&fd, 1, 0) == 0;
        },
        timeoutMs);
}

} // namespace e2e
