// The one writer on the kinds of output the game meets: a regular file gets
// plain writes where its own offset stands, a pipe, terminal or socket that
// takes nothing holds a write only until its deadline (whether the writer
// could open it afresh or writes on the shared description), an output that
// is gone is told apart by why, and a stop that cuts the output ends a write
// under way.
#include "host/writer.h"

#include "host/clock.h"
#include "host/frame_output.h"
#include "temporary_path.h"
#include "terminal_harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Output redirected to a file that already holds a line, written from its end
// on: the game's output appended to a log, say.
TEST(Writer, WritesARegularFileWhereItsOffsetStands) {
    std::string pattern = temporaryPattern("zephyr-writer");
    char* path = pattern.data();
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, "before\n", 7), 7);
    {
        Redirect out(STDOUT_FILENO, file);
        openWriter();
        Written written = writeWithin(RESET_AND_SHOW, now_ms() + 1000);
        EXPECT_EQ(written.bytes, RESET_AND_SHOW.size());
        EXPECT_FALSE(written.gone);
    }
    int back = open(path, O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(readBytes(back, 100, 100), "before\n" + std::string(RESET_AND_SHOW));
    close(back);
    close(file);
    unlink(path);
}

// Fills the pipe, or the terminal's output, until it takes no more: a
// terminal moves what it holds on to its reader's side a moment later, which
// makes room once more.
void fill(int fd) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    for (int round = 0; round < 100; round++) {
        size_t took = 0;
        for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) took += size_t(n);
        for (; write(fd, "x", 1) > 0;) took++; // the last scraps of room
        if (round > 0 && took == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fcntl(fd, F_SETFL, flags);
}

// The kinds of output that take nothing: a pipe and a terminal, which the
// writer opens afresh, non-blocking; and a socket, which cannot be opened
// afresh (as a terminal cannot without /proc), so that the writer writes on
// the description standard output shares, which blocks.
enum class Kind { Pipe, Terminal, Socket };

struct FullOutput {
    const char* what;
    Kind kind;
};

// Both ends of a stream socket, closed on destruction.
struct SocketPair {
    int ends[2] = {-1, -1};
    SocketPair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends); }
    ~SocketPair() {
        close(ends[0]);
        close(ends[1]);
    }
};

// Reads the other end of a full output once a write on it has gone on for
// far longer than any deadline: a writer that waits without bound then fails
// the test instead of hanging it.
class Rescuer {
  public:
    explicit Rescuer(int otherEnd)
        : thread_([this, otherEnd] {
              const int64_t start = now_ms();
              while (!done_ && now_ms() - start < 5000)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              while (!done_) readBytes(otherEnd, 1 << 16, 10);
          }) {}
    ~Rescuer() {
        done_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

// Nobody reads: the write waits for its deadline and no longer, takes
// nothing, and leaves the shared description blocking.
TEST(Writer, AnOutputThatTakesNothingHoldsAWriteOnlyUntilItsDeadline) {
    for (const FullOutput& c :
         {FullOutput{"pipe", Kind::Pipe}, FullOutput{"terminal", Kind::Terminal},
          FullOutput{"socket", Kind::Socket}}) {
        SCOPED_TRACE(c.what);
        Pty pty;
        Pipe pipe;
        SocketPair socket;
        int fd = c.kind == Kind::Terminal ? pty.slave
                 : c.kind == Kind::Pipe   ? pipe.writeEnd
                                          : socket.ends[0];
        int otherEnd = c.kind == Kind::Terminal ? pty.master
                       : c.kind == Kind::Pipe   ? pipe.readEnd
                                                : socket.ends[1];
        fill(fd);
        const int flags = fcntl(fd, F_GETFL);
        Written written{};
        int64_t took = 0;
        {
            Redirect out(STDOUT_FILENO, fd);
            Rescuer rescuer(otherEnd);
            openWriter();
            int64_t start = now_ms();
            written = writeWithin(HIDE_AND_CLEAR, start + 200);
            took = now_ms() - start;
        }
        EXPECT_EQ(written.bytes, 0u);
        EXPECT_FALSE(written.gone);
        EXPECT_GE(took, 199);
        EXPECT_LT(took, 1500);
        EXPECT_EQ(fcntl(fd, F_GETFL), flags);
        EXPECT_EQ(flags & O_NONBLOCK, 0);
    }
}

// An output that will never take a byte again: a terminal whose window
// closed (its master side gone) has hung up, a pipe whose reader went away
// has not; a terminal that reads is neither.
struct EndedOutput {
    const char* what;
    bool terminal; // a pseudo-terminal, else a pipe
    bool otherEnd; // its other end still open
    bool gone, hungUp;
};

const EndedOutput ENDED_OUTPUTS[] = {
    {"terminal whose window closed", true, false, true, true},
    {"pipe whose reader went away", false, false, true, false},
    {"terminal that reads", true, true, false, false},
};

TEST(Writer, TellsATerminalThatHungUpFromAClosedPipe) {
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0); // a closed pipe gives EPIPE
    for (const EndedOutput& c : ENDED_OUTPUTS) {
        SCOPED_TRACE(c.what);
        Pty pty;
        Pipe pipe;
        int fd = c.terminal ? pty.slave : pipe.writeEnd;
        int& otherEnd = c.terminal ? pty.master : pipe.readEnd;
        if (!c.otherEnd) {
            close(otherEnd);
            otherEnd = -1;
        }
        Written written{};
        bool hungUp = false;
        {
            Redirect out(STDOUT_FILENO, fd);
            openWriter();
            written = writeWithin(RESET_AND_SHOW, now_ms() + 1000);
            hungUp = outputHungUp();
        }
        EXPECT_EQ(written.gone, c.gone);
        EXPECT_EQ(hungUp, c.hungUp);
        EXPECT_EQ(written.bytes, c.gone ? 0u : RESET_AND_SHOW.size());
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

void cutOnSignal(int) {
    cutOutput();
}

// A stop comes as a signal while the write waits for room, and again after
// the game resumed: each time the write ends there, long before its
// deadline, and the output queue drops what waited. On a pipe the writer
// opened afresh, and on a socket, whose shared description blocks.
TEST(Writer, EachCutEndsAWriteUnderWayAndTheQueueDropsWhatWaited) {
    struct sigaction action = {}, previous = {};
    action.sa_handler = cutOnSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    for (const FullOutput& c :
         {FullOutput{"pipe", Kind::Pipe}, FullOutput{"socket", Kind::Socket}}) {
        Pipe pipe;
        SocketPair socket;
        const int fd = c.kind == Kind::Pipe ? pipe.writeEnd : socket.ends[0];
        const int otherEnd = c.kind == Kind::Pipe ? pipe.readEnd : socket.ends[1];
        fill(fd);
        for (int cut = 1; cut <= 2; cut++) {
            SCOPED_TRACE(std::string(c.what) + ", cut " + std::to_string(cut));
            const pthread_t self = pthread_self();
            std::thread stopper([self] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                pthread_kill(self, SIGUSR1);
            });
            int64_t took = 0;
            bool queued = false, dropped = false;
            {
                Redirect out(STDOUT_FILENO, fd);
                Rescuer rescuer(otherEnd);
                openWriter();
                queued = queueOutput(std::string(1000, 'f'));
                int64_t start = now_ms();
                sendOutput(start + 5000);
                took = now_ms() - start;
                dropped = outputTaken();
            }
            stopper.join();
            ASSERT_TRUE(queued);
            EXPECT_LT(took, 2500) << "the cut did not end the write";
            EXPECT_TRUE(dropped) << "what waited goes out after the cut";
        }
    }
    sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace
