// A private X server for the tests that open real terminal windows: Xvfb,
// on a display number it picks itself among the free ones, so that any
// number of test processes can each have their own.
#pragma once

#include <sys/types.h>

#include <string>

namespace window {

// Xvfb with one 24-bit screen, started by start() and ended by the destructor.
class XDisplay {
  public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the server and waits until it takes clients (at most 10 s).
    bool start();
    // The display's name for DISPLAY, ":N"; empty until it has started.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = 0;
    std::string name_;
};

} // namespace window
