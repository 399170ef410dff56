// The game's output queue on a pipe standing in for the terminal: a pipe that
// nobody reads holds the sender only until its deadline, a frame cut short
// goes on where it stopped and is never mixed with the next, a full output
// never makes the sender spin, and one that is gone drops what waits.
#include "host/frame_output.h"

#include "host/main_loop.h"
#include "host/writer.h"
#include "terminal_harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Small enough that a frame never fits in at once.
constexpr int PIPE_BYTES = 4096;

// Bytes that differ from place to place, and from one call to the next, so
// that a byte lost, repeated or out of order shows.
std::string pattern(size_t size, char seed) {
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; i++) bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

std::string readWaiting(int fd) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    return bytes;
}

// The CPU time the calling thread has used, in milliseconds.
int64_t threadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Takes everything from a pipe's read end until stopped, as a terminal that
// keeps up does.
class Reader {
  public:
    explicit Reader(int fd)
        : thread_([this, fd] {
              while (!stop_) {
                  if (!readableWithin(fd, 10)) continue;
                  std::string more = readWaiting(fd);
                  std::lock_guard<std::mutex> lock(mutex_);
                  bytes_ += more;
              }
          }) {}
    ~Reader() {
        stop_ = true;
        thread_.join();
    }
    std::string bytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }

  private:
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::string bytes_;
    std::thread thread_;
};

// Polls done() until it holds or five seconds pass.
template <typename Done> bool waitFor(Done done) {
    for (int i = 0; i < 500; i++) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class FrameOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GE(pipe.readEnd, 0);
        ASSERT_EQ(fcntl(pipe.writeEnd, F_SETPIPE_SZ, PIPE_BYTES), PIPE_BYTES);
        fcntl(pipe.readEnd, F_SETFL, fcntl(pipe.readEnd, F_GETFL) | O_NONBLOCK);
        finishOutput(0); // nothing left from an earlier test
        Redirect out(STDOUT_FILENO, pipe.writeEnd);
        openWriter();
    }
    void TearDown() override { finishOutput(0); }
    // Sends until deadlineMs with standard output on the pipe; the
    // milliseconds it took.
    int64_t sendFor(int64_t ms) {
        int64_t start = now_ms();
        sendOutput(start + ms);
        return now_ms() - start;
    }
    // One short send, and what it put in the pipe read back onto received.
    void sendAndRead(std::string& received) {
        sendFor(3);
        received += readWaiting(pipe.readEnd);
    }
    Pipe pipe;
};

// Sends twice to a pipe that nobody reads: the first send fills it, the
// second finds it full from the start. Should a write never be cut short, a
// reader frees it after a few seconds.
TEST_F(FrameOutput, AnUnreadTerminalHoldsTheSenderOnlyUntilTheDeadline) {
    const std::string frame = pattern(FRAME_BYTES_MAX, 'a');
    ASSERT_TRUE(queueOutput(frame));
    std::atomic<bool> sent = false;
    std::thread rescue([&] {
        for (int i = 0; i < 300 && !sent; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!sent) readWaiting(pipe.readEnd);
    });
    int64_t filling = sendFor(100);
    int64_t full = sendFor(100);
    sent = true;
    rescue.join();

    for (int64_t took : {filling, full}) {
        EXPECT_GE(took, 99) << "the sender gave up before its deadline";
        EXPECT_LT(took, 1500) << "the sender was held past its deadline";
    }
    EXPECT_FALSE(outputTaken());
    EXPECT_TRUE(readWaiting(pipe.readEnd) == frame.substr(0, PIPE_BYTES))
        << "the pipe holds more, or other, than the frame's first bytes";
}

TEST_F(FrameOutput, AFrameCutShortGoesOnWhereItStoppedAndTheNextFollowsWhole) {
    const std::string first = pattern(FRAME_BYTES_MAX, 'a');
    // Fits beside what is left of the first frame only once the part already
    // sent is given up.
    const std::string second = pattern(FRAME_BYTES_MAX + 30000, 'z');
    ASSERT_TRUE(queueOutput(first));
    std::string received;
    int rounds = 0;
    for (; received.size() < 50000 && rounds < 1000; rounds++) {
        sendAndRead(received);
    }
    ASSERT_LT(received.size(), first.size()) << "the first frame went out at once";
    EXPECT_FALSE(outputTaken());
    ASSERT_TRUE(queueOutput(second));
    for (; !outputTaken() && rounds < 2000; rounds++) {
        sendAndRead(received);
    }
    EXPECT_TRUE(outputTaken());
    EXPECT_EQ(received.size(), first.size() + second.size());
    EXPECT_TRUE(received == first + second) << "the frames were cut, mixed or reordered";
}

// A frame counts as taken once its last byte has gone, whatever waits behind
// it: a screen clear queued after it does not hold the next frame back, and
// making room in the queue keeps track of where the frame ends.
TEST_F(FrameOutput, AFrameIsTakenOnceItsLastByteHasGoneWhateverWaitsBehindIt) {
    const std::string frame = pattern(FRAME_BYTES_MAX, 'f');
    const std::string behind = pattern(FRAME_BYTES_MAX + 30000, 'c');
    ASSERT_TRUE(queueFrame(frame));
    std::string received;
    int rounds = 0;
    for (; received.size() < 50000 && rounds < 1000; rounds++) {
        sendAndRead(received);
    }
    ASSERT_LT(received.size(), frame.size()) << "the frame went out at once";
    EXPECT_FALSE(frameTaken());
    ASSERT_TRUE(queueOutput(behind)) << "fits only once the sent part is given up";
    for (; received.size() < frame.size() && rounds < 2000; rounds++) {
        EXPECT_FALSE(frameTaken()) << "taken with " << received.size() << " bytes received";
        sendAndRead(received);
    }
    EXPECT_TRUE(frameTaken()) << "not taken with all of it received";
    EXPECT_FALSE(outputTaken()) << "the bytes behind the frame went too";
    EXPECT_LT(received.size(), frame.size() + behind.size());
    for (; !outputTaken() && rounds < 3000; rounds++) {
        sendAndRead(received);
    }
    EXPECT_TRUE(received == frame + behind);
}

TEST_F(FrameOutput, ATerminalThatKeepsUpTakesTheFrameBeforeTheDeadline) {
    const std::string frame = pattern(FRAME_BYTES_MAX, 'k');
    ASSERT_TRUE(queueOutput(frame));
    Reader reader(pipe.readEnd);
    EXPECT_LT(sendFor(10000), 5000) << "the sender waited for its deadline";
    EXPECT_TRUE(outputTaken());
    EXPECT_TRUE(waitFor([&] { return reader.bytes().size() >= frame.size(); }));
    EXPECT_TRUE(reader.bytes() == frame);
}

// The writer waits for room with a poll, never trying again and again, and
// never makes the description it shares with others (the shell's, for a
// player) non-blocking.
TEST_F(FrameOutput, AFullOutputIsWaitedOnNotSpunOnAndKeepsItsFlags) {
    const int flagsBefore = fcntl(pipe.writeEnd, F_GETFL);
    const std::string frame = pattern(FRAME_BYTES_MAX, 'n');
    ASSERT_TRUE(queueOutput(frame));
    int64_t cpuBefore = threadCpuMs();
    int64_t took = sendFor(300);
    int64_t cpu = threadCpuMs() - cpuBefore;
    EXPECT_GE(took, 299);
    EXPECT_LT(cpu, 100) << "the sender spun for its " << took << " ms";
    EXPECT_FALSE(outputTaken());
    EXPECT_EQ(fcntl(pipe.writeEnd, F_GETFL), flagsBefore);

    Reader reader(pipe.readEnd);
    for (int i = 0; !outputTaken() && i < 100; i++) sendFor(50);
    EXPECT_TRUE(outputTaken());
    EXPECT_TRUE(waitFor([&] { return reader.bytes().size() >= frame.size() - PIPE_BYTES; }));
}

// Standard output is a pipe whose reader has gone (and SIGPIPE is ignored):
// nobody will take the bytes, so they are dropped at once.
TEST_F(FrameOutput, AnOutputThatIsGoneDropsWhatWaits) {
    close(pipe.readEnd);
    pipe.readEnd = -1;
    auto previous = signal(SIGPIPE, SIG_IGN);
    ASSERT_TRUE(queueOutput(pattern(FRAME_BYTES_MAX, 'g')));
    int64_t took = sendFor(3000);
    signal(SIGPIPE, previous);
    EXPECT_LT(took, 1500);
    EXPECT_TRUE(outputTaken());
}

TEST_F(FrameOutput, FinishingGivesTheTerminalItsBoundThenDropsTheRest) {
    const std::string frame = pattern(FRAME_BYTES_MAX, 'f');
    ASSERT_TRUE(queueOutput(frame));
    int64_t start = now_ms();
    finishOutput(100);
    int64_t took = now_ms() - start;
    EXPECT_GE(took, 99);
    EXPECT_LT(took, 1500);
    EXPECT_TRUE(outputTaken());
    EXPECT_EQ(readWaiting(pipe.readEnd), frame.substr(0, PIPE_BYTES));

    // What comes next is not the dropped rest.
    ASSERT_TRUE(queueOutput(RESET_AND_SHOW));
    sendFor(1000);
    EXPECT_EQ(readWaiting(pipe.readEnd), RESET_AND_SHOW);
}

TEST_F(FrameOutput, BytesAreQueuedAllOrNone) {
    const std::string most = pattern(OUTPUT_QUEUE_BYTES - 10, 'm');
    ASSERT_TRUE(queueOutput(most));
    EXPECT_FALSE(queueOutput(pattern(11, 'x')));
    EXPECT_TRUE(queueOutput(pattern(10, 'y')));
    EXPECT_FALSE(queueOutput("z"));
    std::string received;
    for (int i = 0; !outputTaken() && i < 2000; i++) {
        sendAndRead(received);
    }
    EXPECT_TRUE(received == most + pattern(10, 'y'));
}

struct DeadlineCase {
    int64_t start, now, deadline;
};

// A frame sends until the end of its budget, and one that overran its
// budget still for a few milliseconds.
TEST(SendDeadlineMs, IsTheEndOfTheBudgetOrAFewMillisecondsFromNow) {
    const DeadlineCase cases[] = {
        {1000, 1000, 1033}, {1000, 1020, 1033}, {1000, 1028, 1033},
        {1000, 1029, 1034}, {1000, 1033, 1038}, {1000, 1100, 1105},
    };
    for (const DeadlineCase& c : cases)
        EXPECT_EQ(sendDeadlineMs(c.start, c.now), c.deadline) << c.start << " at " << c.now;
}

} // namespace
