#include "host/terminal.h"

#include "terminal_harness.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void freshInput() {
    initState();
    STATE.running = 1;
}

std::string keysDown() {
    std::string down;
    for (int c = 0; c < 256; c++)
        if (STATE.keys[c]) down += char(c);
    return down;
}

bool feed(const std::string& bytes) {
    return feedInput(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
}

struct InputCase {
    const char* what;
    std::string bytes;
    int32_t fromX, fromY;
    std::string keys; // the key flags set afterwards
    int32_t toX, toY;
    bool clicked, goesOn; // goesOn: feedInput's result, and running afterwards
};

const InputCase INPUT_CASES[] = {
    {"letters", "wasd", 160, 120, "ADSW", 160, 120, false, true},
    {"up", "\x1b[A", 160, 120, "", 160, 112, false, true},
    {"down to the last row", "\x1b[B", 160, 232, "", 160, 239, false, true},
    {"left to the edge", "\x1b[D", 4, 120, "", 0, 120, false, true},
    {"right at the edge", "\x1b[C", 319, 120, "", 319, 120, false, true},
    {"up at the edge", "\x1b[A", 50, 3, "", 50, 0, false, true},
    {"several arrows", "\x1b[C\x1b[C\x1b[B", 0, 0, "", 16, 8, false, true},
    {"unknown final byte uses three bytes", "\x1b[Zx", 160, 120, "X", 160, 120, false, true},
    {"modified arrow", "\x1b[1;5A", 160, 120, "5;A", 160, 120, false, true},
    {"delete key", "\x1b[3~", 160, 120, "~", 160, 120, false, true},
    {"lone escape", "\x1b", 160, 120, "", 160, 120, false, false},
    {"escape and one byte", "\x1b[", 160, 120, "", 160, 120, false, false},
    {"escape without bracket", "\x1bOA", 160, 120, "", 160, 120, false, false},
    {"escape after keys drops the rest", "w\x1bxd", 160, 120, "W", 160, 120, false, false},
    {"q drops the rest", "abqc", 160, 120, "AB", 160, 120, false, false},
    {"Q", "Q", 160, 120, "", 160, 120, false, false},
    {"ctrl-c byte", "x\x03y", 160, 120, "X", 160, 120, false, false},
    {"clicks", " \r\neE", 160, 120, "", 160, 120, true, true},
    {"click and keys", "w e", 160, 120, "W", 160, 120, true, true},
    {"tab and backspace", "\t\x7f", 160, 120, "\t\x7f", 160, 120, false, true},
    {"nothing", "", 160, 120, "", 160, 120, false, true},
};

TEST(FeedInput, TurnsBytesIntoKeysPointerMovesClicksAndQuits) {
    for (const InputCase& c : INPUT_CASES) {
        SCOPED_TRACE(c.what);
        freshInput();
        STATE.pointerX = c.fromX;
        STATE.pointerY = c.fromY;
        EXPECT_EQ(feed(c.bytes), c.goesOn);
        EXPECT_EQ(STATE.running, c.goesOn);
        EXPECT_EQ(keysDown(), c.keys);
        EXPECT_EQ(STATE.pointerX, c.toX);
        EXPECT_EQ(STATE.pointerY, c.toY);
        EXPECT_EQ(STATE.clicked, c.clicked);
    }
}

// Every byte that is neither a quit, an escape nor a click sets a flag of its
// own, control bytes and bytes above 127 included; letters only ever set the
// flag of their upper-case byte.
TEST(FeedInput, EveryOtherByteSetsItsOwnFlag) {
    freshInput();
    const std::string notKeys = std::string("\x03\n\r\x1b eEqQ", 10);
    std::string all;
    for (int c = 0; c < 256; c++)
        if (notKeys.find(char(c)) == std::string::npos) all += char(c);
    EXPECT_TRUE(feed(all));
    for (int c = 0; c < 256; c++) {
        bool expected = notKeys.find(char(c)) == std::string::npos && !(c >= 'a' && c <= 'z');
        EXPECT_EQ(STATE.keys[c], expected) << "byte " << c;
    }
    EXPECT_EQ(STATE.clicked, 0);
}

// pollInput with standard input on a pipe. The alarm bounds any read that
// would wait for input that never comes.
class PollInput : public ::testing::Test {
  protected:
    void SetUp() override {
        freshInput();
        alarm(10);
    }
    void TearDown() override { alarm(0); }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(input.writeEnd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void poll() {
        Redirect in(STDIN_FILENO, input.readEnd);
        pollInput();
    }
    Pipe input;
};

TEST_F(PollInput, ReturnsAtOnceWhenNothingIsWaiting) {
    poll();
    EXPECT_EQ(keysDown(), "");
    EXPECT_EQ(STATE.running, 1);
    EXPECT_EQ(STATE.clicked, 0);
}

TEST_F(PollInput, ReadsEverythingWaitingInSeveralReads) {
    send(std::string(64, 'a') + "b " + "\x1b[B");
    poll();
    EXPECT_EQ(keysDown(), "AB");
    EXPECT_EQ(STATE.clicked, 1);
    EXPECT_EQ(STATE.pointerY, 128);
    EXPECT_EQ(STATE.running, 1);
    send("w"); // what arrives later belongs to the next poll
    freshInput();
    poll();
    EXPECT_EQ(keysDown(), "W");
}

TEST_F(PollInput, ReturnsAtEndOfInput) {
    send("wd");
    input.closeWriteEnd();
    poll();
    EXPECT_EQ(keysDown(), "DW");
    EXPECT_EQ(STATE.running, 1);
    poll();
    EXPECT_EQ(STATE.running, 1);
}

std::string arrows(int count, char final) {
    std::string bytes;
    for (int i = 0; i < count; i++) bytes += std::string("\x1b[") + final;
    return bytes;
}

// Input that arrives at once and is longer than one read of 64 bytes: where
// the first read ends, and what the poll makes of it. The pointer starts at
// (0, 0), and down and right arrows move it 8 pixels each.
struct CutCase {
    const char* what;
    std::string bytes;
    bool endOfInput; // the pipe closed after the bytes
    std::string keys;
    int32_t toX, toY;
    bool goesOn;
};

const CutCase CUT_CASES[] = {
    // The 64th byte is the ESC of the 22nd arrow.
    {"22 arrows", arrows(22, 'B'), false, "", 0, 22 * 8, true},
    {"40 arrows", arrows(20, 'C') + arrows(20, 'B'), false, "", 20 * 8, 20 * 8, true},
    // Bytes 63 and 64 are ESC "[".
    {"cut after the bracket", "ab" + arrows(22, 'B'), false, "AB", 0, 22 * 8, true},
    // The third byte of a sequence is its final byte, even an ESC.
    {"an ESC ending a sequence is not cut", "a" + arrows(20, 'B') + "\x1b[\x1b" + "[A", false, "A[",
     0, 20 * 8, true},
    // Nothing more is waiting: an Escape press at the end quits.
    {"ESC ends the input", arrows(21, 'B') + "\x1b", false, "", 0, 21 * 8, false},
    {"ESC \"[\" ends the input", "ab" + arrows(20, 'B') + "\x1b[", false, "AB", 0, 20 * 8, false},
    {"ESC after the first read", arrows(22, 'B') + "\x1b", false, "", 0, 22 * 8, false},
    {"ESC then end of input", arrows(21, 'B') + "\x1b", true, "", 0, 21 * 8, false},
    // Alt with x: ESC and a byte other than "[", cut apart by the read.
    {"Alt-x cut by the read", std::string(63, 'w') + "\x1bx", false, "W", 0, 0, false},
};

TEST_F(PollInput, CompletesAnEscapeSequenceCutByTheReadFromTheNext) {
    for (const CutCase& c : CUT_CASES) {
        SCOPED_TRACE(c.what);
        Pipe typed;
        freshInput();
        STATE.pointerX = 0;
        STATE.pointerY = 0;
        ASSERT_EQ(write(typed.writeEnd, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        if (c.endOfInput) typed.closeWriteEnd();
        {
            Redirect in(STDIN_FILENO, typed.readEnd);
            pollInput();
        }
        EXPECT_EQ(keysDown(), c.keys);
        EXPECT_EQ(STATE.pointerX, c.toX);
        EXPECT_EQ(STATE.pointerY, c.toY);
        EXPECT_EQ(STATE.running, c.goesOn);
        if (c.goesOn) {
            EXPECT_FALSE(readableWithin(typed.readEnd, 0)) << "input left unread";
        }
    }
}

} // namespace
