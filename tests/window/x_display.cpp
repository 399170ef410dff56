#include "window/x_display.h"

#include "e2e/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace window {

namespace {

// Reads what the server writes on the pipe until its line end: the display
// number it chose, once it takes clients.
std::string readLine(int fd, int timeoutMs) {
    auto deadline = e2e::after(timeoutMs);
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, e2e::msLeft(deadline)) <= 0 || read(fd, &c, 1) != 1) return "";
        line += c;
    }
    return e2e::trimmed(line);
}

} // namespace

XDisplay::~XDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    e2e::reap(pid_, e2e::after(3000));
}

bool XDisplay::start() {
    int number[2];
    if (pipe2(number, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        // The pipe's write end, kept open across exec, is where the server
        // writes the number of the display it chose.
        int fd = fcntl(number[1], F_DUPFD, 3);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string displayFd = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", "-noreset", (char*)nullptr);
        _exit(127);
    }
    close(number[1]);
    std::string display = pid_ > 0 ? readLine(number[0], 10000) : "";
    close(number[0]);
    if (display.empty()) return false;
    name_ = ":" + display;
    return true;
}

} // namespace window
