// Processes for the end-to-end tests: the built game's path, programs run to
// their end, the processes below one of ours, deadlines, files.
//
// Every wait here polls against a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The built game, as CMake hands it to the test: where the tests run under an
// emulator, a script that starts the game through it.
const std::string& gamePath();
// The game's command name as /proc shows it (its first 15 bytes): the
// emulator's where the game runs under one.
std::string gameCommandName();

// Polls done() every few milliseconds until it holds or timeoutMs pass.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// The time ms milliseconds from now, and the milliseconds left until a
// deadline (0 once it has passed).
std::chrono::steady_clock::time_point after(int ms);
int msLeft(std::chrono::steady_clock::time_point deadline);

// Runs a program (no shell) with standard input from /dev/null and returns
// its exit status and what it wrote; a program still running at the
// deadline is killed and reported with status -1.
struct RunResult {
    int status;
    std::string output;
};
RunResult run(const std::vector<std::string>& argv, int timeoutMs = 5000);
// Waits for a child of ours until the deadline, and kills it when it is
// late; its exit status, or -1 when it was killed or ended by a signal.
int reap(pid_t pid, std::chrono::steady_clock::time_point deadline);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
// Quotes text as one word for /bin/sh.
std::string shellQuote(const std::string& text);
// The text without the blanks and line ends at its end.
std::string trimmed(const std::string& text);

// The one-letter run state of a process from /proc ('R', 'S', 'T', 'Z'...),
// or 0 once it is gone.
char processState(pid_t pid);
// Whether the process has ended: gone, or a zombie.
bool gone(pid_t pid);
// The first process below ancestor (children first, then their children)
// whose command name is name; 0 when there is none.
pid_t findDescendant(pid_t ancestor, const std::string& name);
std::vector<pid_t> descendants(pid_t ancestor);

// ---- What a process reads and writes, and a terminal that takes no output ---

// The bytes the process has written so far (all its files), or -1 once it
// is gone.
long long bytesWritten(pid_t pid);
// The bytes the process has read so far (all its files), or -1 once it is
// gone: the game reads nothing but its keyboard.
long long bytesRead(pid_t pid);
// The processor time (user and system) the process has used so far, in
// milliseconds, or -1 once it is gone.
long long cpuMs(pid_t pid);
// The file status flags (O_NONBLOCK, O_APPEND...) of the open file
// description behind a process's descriptor fd, or -1 when it has none.
int descriptionFlags(pid_t pid, int fd);
// The descriptors the process has open.
std::vector<int> openDescriptors(pid_t pid);
// Waits until the process has written nothing for stillMs, as a game does
// once its terminal, whose output nobody reads, has taken all it can.
bool waitForStalledOutput(pid_t pid, int stillMs = 500, int timeoutMs = 5000);

} // namespace e2e
