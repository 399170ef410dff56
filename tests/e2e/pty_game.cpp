/*
 * Runs the game as a child on a pseudo-terminal and gathers what it writes. The constructor opens
 * the terminal and forks; the child goes through runGameOn, which execs the game directly or puts
 * a job-control parent or a shell above it, so pid_ is our child and game_ the game. The waiting
 * methods all go through drain, the one place that reads the master, records where frames begin
 * and notices that our child has ended. The destructor kills and reaps what is left before it
 * closes the descriptors.
 */
#include "e2e/pty_game.h"

#include "e2e/game_facts.h"
#include "e2e/processes.h"
#include "host/window_size.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Gives the terminal to a new process group running the game and waits for
// the game as a job-control shell does, without touching the terminal; ends
// the way the game ended.
[[noreturn]] void runAsForegroundJob() {
    // Whoever calls tcsetpgrp from a background group gets SIGTTOU, which would stop it. Both
    // sides below may be in that position, and the child inherits the ignoring through fork.
    signal(SIGTTOU, SIG_IGN);
    pid_t game = fork();
    if (game == 0) {
        setpgid(0, 0);
        tcsetpgrp(0, getpid());
        // An ignored signal stays ignored across exec, so the game would otherwise start with
        // SIGTTOU ignored.
        signal(SIGTTOU, SIG_DFL);
        execl(gamePath().c_str(), gamePath().c_str(), (char*)nullptr);
        _exit(127);
    }
    // Parent and child both set the group and the foreground, so it does not matter which of them
    // runs first. Once the child has exec'd, this setpgid fails, but by then the child has done
    // it.
    setpgid(game, game);
    tcsetpgrp(0, game);
    int status = 0;
    // WUNTRACED makes a stop return here too; the loop then waits again, so a stopped game keeps
    // its parent.
    while (waitpid(game, &status, WUNTRACED) == game && WIFSTOPPED(status)) {}
    if (WIFSIGNALED(status)) {
        // Dies of the game's own signal, so that drain reads the same status as for a game without
        // a parent: SIGTERM (15) still gives -15.
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Gives the calling process a mount namespace of its own whose /proc is an
// empty tmpfs: made as root, or else in a user namespace of its own that
// maps the caller's ids to themselves.
bool hideProc() {
    // Read before unshare: in a new user namespace without a map, getuid and getgid no longer give
    // these ids.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // Without privilege the kernel accepts a gid_map only after setgroups has been denied.
        // Each map covers one id, as in "1000 1000 1".
        writeFile("/proc/self/setgroups", "deny");
        writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
        writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    }
    // The mounts are made private first; otherwise the tmpfs could spread to the namespace we came
    // from and cover its /proc as well.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && access("/proc/self", F_OK) != 0;
}

// Whether this build (the game's with it) has AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

// The status of a child that could not hide /proc.
constexpr int PROC_NOT_HIDDEN = 125;

} // namespace

std::optional<std::string> whyProcCannotBeHidden() {
    if (SANITIZED)
        return "the game is built with AddressSanitizer, which needs /proc (its leak check "
               "reads it at the end)";
    // Tried in a child, because unshare and the mount would change the calling process for good.
    pid_t child = fork();
    if (child == 0) _exit(hideProc() ? 0 : PROC_NOT_HIDDEN);
    if (child < 0 || reap(child, after(3000)) != 0)
        return "no mount namespace with /proc hidden can be made here (it needs root's "
               "privilege or user namespaces)";
    return std::nullopt;
}

bool openGameTerminal(int& master, int& slave) {
    winsize size{};
    size.ws_row = uint16_t(WINDOW_NEEDED.lines);
    size.ws_col = uint16_t(WINDOW_NEEDED.columns);
    return openpty(&master, &slave, nullptr, nullptr, &size) == 0;
}

void runGameOn(int slave, int input, Runner runner, bool controlling) {
    // Only a session leader without a controlling terminal can take one, so setsid has to come
    // before TIOCSCTTY.
    setsid();
    if (controlling) ioctl(slave, TIOCSCTTY, 0);
    dup2(input, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    // Drops the inherited master and pipe ends too. A copy of the master held here would keep the
    // terminal from hanging up when the test closes its own.
    closefrom(3);
    if (runner == Runner::JobControl) runAsForegroundJob();
    if (runner == Runner::Shell) {
        // The path comes in as $1 and so needs no quoting. With exec, cat keeps the shell's
        // process id, and pid_ stays right.
        const std::string script = "\"$1\"; echo \"" + std::string(SHELL_SAYS) + "$?\"; exec cat";
        execl("/bin/sh", "sh", "-c", script.c_str(), "sh", gamePath().c_str(), (char*)nullptr);
    }
    execl(gamePath().c_str(), gamePath().c_str(), (char*)nullptr);
    _exit(127);
}

PtyGame::PtyGame(Input input, Runner runner, Proc proc) : runner_(runner) {
    int slave = -1;
    if (!openGameTerminal(master_, slave)) return;
    int pipeRead = -1;
    if (input == Input::Pipe) {
        int ends[2];
        if (pipe(ends) != 0) return;
        pipeRead = ends[0];
        pipeWrite_ = ends[1];
    }
    pid_ = fork();
    if (pid_ == 0) {
        if (proc == Proc::Hidden && !hideProc()) _exit(PROC_NOT_HIDDEN);
        int in = slave;
        if (input == Input::DevNull) in = open("/dev/null", O_RDONLY);
        if (input == Input::Pipe) in = pipeRead;
        runGameOn(slave, in, runner, input != Input::DetachedTerminal);
    }
    // While the test held the slave open, reading the master would never report that the other
    // side is gone.
    close(slave);
    if (pipeRead >= 0) close(pipeRead);
    // drain reads until nothing is left; on a blocking master its last read would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    game_ = pid_;
    if (runner != Runner::Alone && pid_ > 0) {
        // Stays 0 when no such process turns up within 3 seconds, and started() is then false.
        game_ = 0;
        waitUntil([&] { return (game_ = findDescendant(pid_, gameCommandName())) > 0; }, 3000);
    }
}

PtyGame::~PtyGame() {
    // Under job control the game's parent reaps it once it is killed; the
    // shell's cat reads on until it is killed too.
    if (game_ > 0 && game_ != pid_) {
        kill(game_, SIGKILL);
        kill(game_, SIGCONT);
    }
    // Once exit_ is set the child has been reaped and its id may belong to another process, so it
    // must not be signalled. A job-control parent is not killed here: it ends after its game, or
    // reap kills it at the deadline.
    if (pid_ > 0 && !exit_) {
        if (game_ == pid_ || runner_ == Runner::Shell) kill(pid_, SIGKILL);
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

// The master does not block, so a full terminal input gives false instead of a wait; a partial
// write counts as failure too.
bool PtyGame::type(const std::string& bytes) {
    int fd = pipeWrite_ >= 0 ? pipeWrite_ : master_;
    return write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

bool PtyGame::resize(int columns, int lines) {
    winsize size{};
    size.ws_row = (unsigned short)lines;
    size.ws_col = (unsigned short)columns;
    return master_ >= 0 && ioctl(master_, TIOCSWINSZ, &size) == 0;
}

void PtyGame::closeWindow() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    hungUp_ = true;
}

// Waits up to waitMs for output, takes all there is, then checks the child without blocking.
// Output that arrives after the last read is left for the next call.
void PtyGame::drain(int waitMs) {
    pollfd fd{master_, POLLIN, 0};
    if (hungUp_) {
        // A hung-up terminal would make poll return at once and the callers' loops spin, so this
        // only sleeps.
        poll(nullptr, 0, waitMs);
    } else if (poll(&fd, 1, waitMs) > 0) {
        char buffer[65536];
        for (;;) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            // Linux reports EIO on the master once no process has the slave open.
            if (n < 0 && errno == EIO) hungUp_ = true;
            if (n <= 0) break;
            // Steps back one byte less than the marker's length, so a marker split between two
            // reads is found and none is counted twice. With a 3-byte marker and 100 bytes held,
            // the search starts at 98, while a marker already complete starts at 97 or before.
            size_t from = output_.size() >= FRAME_START.size() - 1
                              ? output_.size() - (FRAME_START.size() - 1)
                              : 0;
            output_.append(buffer, size_t(n));
            Clock::time_point now = Clock::now();
            for (size_t at = output_.find(FRAME_START, from); at != std::string::npos;
                 at = output_.find(FRAME_START, at + FRAME_START.size())) {
                frames_++;
                frameStarts_.push_back(at);
                frameTimes_.push_back(now);
            }
        }
    }
    int status = 0;
    rusage usage{};
    if (!exit_ && pid_ > 0 && wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        auto ms = [](const timeval& t) { return (long long)t.tv_sec * 1000 + t.tv_usec / 1000; };
        cpuMs_ = ms(usage.ru_utime) + ms(usage.ru_stime);
    }
}

int PtyGame::pump(int windowMs, int keyEveryMs, const std::string& key) {
    auto deadline = after(windowMs);
    auto nextKey = Clock::now();
    int before = frames_;
    while (msLeft(deadline) > 0) {
        if (keyEveryMs > 0 && Clock::now() >= nextKey) {
            type(key);
            // Counted from the planned time, not from now, so late keys are caught up: at 20 ms
            // intervals, a round that ends at 50 ms with a key due at 20 types that one and the
            // one due at 40 without waiting.
            nextKey += std::chrono::milliseconds(keyEveryMs);
        }
        int wait = msLeft(deadline);
        if (keyEveryMs > 0) wait = std::min(wait, std::max(0, msLeft(nextKey)));
        drain(wait);
    }
    return frames_ - before;
}

// i must be below framesSeen(); it is not checked.
std::string PtyGame::frame(int i) const {
    size_t end = size_t(i + 1) < frameStarts_.size() ? frameStarts_[i + 1] : output_.size();
    return output_.substr(frameStarts_[i], end - frameStarts_[i]);
}

// count is the total since the game started, so frames seen before the call are included.
bool PtyGame::waitForFrames(int count, int timeoutMs) {
    auto deadline = after(timeoutMs);
    while (frames_ < count && msLeft(deadline) > 0) drain(std::min(20, msLeft(deadline)));
    return frames_ >= count;
}

// The child's end need not wake drain's poll, so the short slices limit how late it is noticed.
std::optional<int> PtyGame::waitForExit(int timeoutMs) {
    auto deadline = after(timeoutMs);
    while (!exit_ && msLeft(deadline) > 0) drain(std::min(10, msLeft(deadline)));
    return exit_;
}

// Stays npos until the line's end has come as well, so that waitForShell never reads half a
// number, such as 13 of 130.
size_t PtyGame::afterShellSaid() const {
    size_t said = output_.find(SHELL_SAYS);
    size_t lineEnd = said == std::string::npos ? said : output_.find('\n', said);
    return lineEnd == std::string::npos ? lineEnd : lineEnd + 1;
}

std::optional<int> PtyGame::waitForShell(int timeoutMs) {
    auto deadline = after(timeoutMs);
    while (afterShellSaid() == std::string::npos) {
        if (msLeft(deadline) == 0) return std::nullopt;
        drain(std::min(10, msLeft(deadline)));
    }
    return std::atoi(output_.c_str() + output_.find(SHELL_SAYS) + SHELL_SAYS.size());
}

std::string PtyGame::reachedTheShell(int quietMs) {
    pump(quietMs);
    size_t from = afterShellSaid();
    return from == std::string::npos ? "" : output_.substr(from);
}

} // namespace e2e
