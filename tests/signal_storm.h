// A signal sent to a process every few milliseconds for as long as the storm
// lives, as a window whose corner is dragged sends SIGWINCH after SIGWINCH.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <thread>

class SignalStorm {
  public:
    // Sent to our own process, the signal lands on another thread than the
    // storm's, which holds it.
    SignalStorm(pid_t pid, int sig, int everyMs)
        : thread_([this, pid, sig, everyMs] {
              sigset_t own;
              sigemptyset(&own);
              sigaddset(&own, sig);
              pthread_sigmask(SIG_BLOCK, &own, nullptr);
              while (!stop_) {
                  kill(pid, sig);
                  std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
              }
          }) {}
    ~SignalStorm() {
        stop_ = true;
        thread_.join();
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

  private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};
