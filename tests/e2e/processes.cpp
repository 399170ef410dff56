/*
 * Starts and reaps child processes, waits with deadlines, and learns about processes from the text
 * files under /proc. A deadline is a point on the steady clock, so several steps can share one
 * timeout, as reading and reaping do in run. The /proc files are read through readFile, which
 * gives empty text when a file cannot be opened, so a process that has vanished shows up as 0 or
 * -1 and not as an error. Such answers are snapshots: a process may end or start while they are
 * being gathered.
 */
#include "e2e/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

bool isNumber(const char* name) {
    // Without this the empty name would pass the loop and count as a number.
    if (!*name) return false;
    for (const char* p = name; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

pid_t parentOf(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may hold spaces and parentheses itself, so the
    // last one marks its end: "42 (a) b) S 7" gives state S and parent 7.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) return 0;
    return ppid;
}

std::vector<pid_t> allProcesses() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    // /proc also holds entries that are not processes; the numeric names are the pids.
    while (dirent* entry = readdir(proc))
        if (isNumber(entry->d_name)) pids.push_back(pid_t(std::atoi(entry->d_name)));
    closedir(proc);
    return pids;
}

} // namespace

const std::string& gamePath() {
    static const std::string path = ZEPHYR_GAME_PATH;
    return path;
}

std::string gameCommandName() {
    return ZEPHYR_GAME_COMMAND_NAME;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = after(timeoutMs);
    for (;;) {
        // Tested before the deadline, so done runs at least once even with a timeout of 0, and
        // once more after the last sleep.
        if (done()) return true;
        if (msLeft(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Clock::time_point after(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never negative, because poll would take a negative timeout as a wait without end. Part of a
    // millisecond counts as 0.
    return left.count() > 0 ? int(left.count()) : 0;
}

RunResult run(const std::vector<std::string>& argv, int timeoutMs) {
    auto deadline = after(timeoutMs);
    int out[2];
    // The flag closes the pipe's own descriptors at exec; the copies dup2 makes on 1 and 2 do not
    // carry it and stay open.
    if (pipe2(out, O_CLOEXEC) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        // A tmux started from here would otherwise take itself to be inside the session the tests
        // run in.
        unsetenv("TMUX");
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and the unflushed output
        // that the fork copied from the test program.
        _exit(127);
    }
    // While the parent holds a write end open, read would never report the end of the output.
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        // Ends the loop at the deadline; what was read until then is still returned.
        if (poll(&fd, 1, msLeft(deadline)) <= 0) break;
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, size_t(n));
    }
    close(out[0]);
    if (pid < 0) return {-1, output};
    // The deadline may already have passed here, but reap asks for the status first, so a child
    // that has ended still gets its own.
    return {reap(pid, deadline), output};
}

// Waits for a child of ours until the deadline; kills it when it is late.
int reap(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (msLeft(deadline) == 0) {
            kill(pid, SIGKILL);
            // Waits without a limit, since SIGKILL is on its way, and leaves no zombie behind. A
            // late child and one ended by a signal both give -1.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Copies until the end of the file and asks for no size, as files in /proc report a size of 0.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// ---- Processes --------------------------------------------------------------

char processState(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return 0;
    // One space separates the parenthesis from the state letter, hence the 2.
    return stat[close + 2];
}

bool gone(pid_t pid) {
    char state = processState(pid);
    // A zombie counts as gone: it runs no more and only waits for its parent to collect its
    // status.
    return state == 0 || state == 'Z' || state == 'X';
}

std::vector<pid_t> descendants(pid_t ancestor) {
    // The parents are read once, then the tree is walked level by level. The ancestor itself is
    // left out and nearer descendants come first. A process whose parent has ended is adopted by
    // another and is no longer found here.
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

pid_t findDescendant(pid_t ancestor, const std::string& name) {
    // Linux keeps at most 15 characters in comm, so a longer name never matches.
    for (pid_t pid : descendants(ancestor))
        if (trimmed(readFile("/proc/" + std::to_string(pid) + "/comm")) == name) return pid;
    return 0;
}

// ---- What a process reads and writes, and a terminal that takes no output ---

namespace {

// A count from the process's /proc/PID/io, or -1 once it is gone.
long long ioCount(pid_t pid, const std::string& field) {
    std::string io = readFile("/proc/" + std::to_string(pid) + "/io");
    size_t at = io.find(field + ": ");
    // The 2 skips the colon and the space: in "wchar: 1234" the number starts at 5 + 2 = 7.
    return at == std::string::npos ? -1 : std::atoll(io.c_str() + at + field.size() + 2);
}

} // namespace

long long bytesWritten(pid_t pid) {
    // Counts the bytes of all write calls, to files and pipes as well as to the terminal.
    return ioCount(pid, "wchar");
}

long long bytesRead(pid_t pid) {
    return ioCount(pid, "rchar");
}

long long cpuMs(pid_t pid) {
    // After the command name, in parentheses, come the state (field 3) and
    // on to utime and stime (fields 14 and 15), in clock ticks.
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t at = stat.rfind(')');
    if (at == std::string::npos) return -1;
    std::istringstream fields(stat.substr(at + 1));
    std::string field;
    // Skips fields 3 to 13, eleven in all, so that the next one read is field 14.
    for (int i = 3; i < 14; i++) fields >> field;
    long long user = -1, system = -1;
    fields >> user >> system;
    if (!fields) return -1;
    // With 100 ticks a second, 7 ticks are 70 ms, so the result moves in steps of 10.
    return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

int descriptionFlags(pid_t pid, int fd) {
    std::istringstream info(
        readFile("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd)));
    for (std::string field; info >> field;) {
        if (field != "flags:") continue;
        std::string octal;
        info >> octal;
        // The kernel prints the flags in octal: 04002 is 2050.
        return int(std::strtol(octal.c_str(), nullptr, 8));
    }
    return -1;
}

std::vector<int> openDescriptors(pid_t pid) {
    std::vector<int> fds;
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir) return fds;
    // When pid is the calling process, the descriptor that opendir holds is listed too.
    while (dirent* entry = readdir(dir))
        if (isNumber(entry->d_name)) fds.push_back(std::atoi(entry->d_name));
    closedir(dir);
    std::sort(fds.begin(), fds.end());
    return fds;
}

bool waitForStalledOutput(pid_t pid, int stillMs, int timeoutMs) {
    // Stillness is counted from this call and starts again whenever the count moves, so timeoutMs
    // has to be longer than stillMs.
    long long last = bytesWritten(pid);
    auto stillSince = Clock::now();
    return waitUntil(
        [&] {
            long long now = bytesWritten(pid);
            if (now != last) {
                last = now;
                stillSince = Clock::now();
            }
            // A count of -1 means that the process cannot be read any more; that is not taken for
            // a stall, and the wait then runs to its timeout.
            return now >= 0 && msLeft(stillSince + std::chrono::milliseconds(stillMs)) == 0;
        },
        timeoutMs);
}

} // namespace e2e
