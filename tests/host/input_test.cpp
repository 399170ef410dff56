#include "host/clock.h"
#include "host/terminal.h"

#include "terminal_harness.h"
#include "world/state.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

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
    // A terminal in application-cursor mode sends the arrows as ESC "O" A-D.
    {"application-mode up", "\x1bOA", 160, 120, "", 160, 112, false, true},
    {"application-mode arrows", "\x1bOB\x1bOC\x1bOD\x1bOD", 160, 120, "", 152, 128, false, true},
    {"F1 quits", "\x1bOP", 160, 120, "", 160, 120, false, false},
    {"Alt-x quits", "\x1bx", 160, 120, "", 160, 120, false, false},
    {"escape and O", "\x1bO", 160, 120, "", 160, 120, false, false},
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

// Whether bytes came behind the key that quit, in the same buffer: the start
// of a paste, whichever key quit, however many bytes the key sends (Alt with
// a key two, F1 three).
struct MoreBehindCase {
    const char* what;
    std::string bytes;
    bool more;
};

const MoreBehindCase MORE_BEHIND_CASES[] = {
    {"q alone", "q", false},         {"q at the end", "wq", false},
    {"q and one more", "qw", true},  {"ctrl-c and one more", "\x03w", true},
    {"Alt-x alone", "\x1bx", false}, {"Alt-x and one more", "\x1bxw", true},
    {"F1 alone", "\x1bOP", false},   {"F1 and one more", "\x1bOPw", true},
    {"lone escape", "\x1b", false},
};

TEST(FeedInput, TellsWhetherMoreCameBehindTheKeyThatQuit) {
    for (const MoreBehindCase& c : MORE_BEHIND_CASES) {
        SCOPED_TRACE(c.what);
        freshInput();
        EXPECT_FALSE(feed(c.bytes));
        EXPECT_EQ(moreAfterQuit(), c.more);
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
        dropHeldInput();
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

// Standard input at its end: a terminal whose window closed has gone, and
// the game must end; the end of a pipe, a file or /dev/null is not that, and
// the game plays on.
struct EndCase {
    const char* what;
    int (*open)(Pty&, Pipe&);
    bool gone;
};

const EndCase END_CASES[] = {
    {"terminal whose window closed",
     [](Pty& pty, Pipe&) {
         close(pty.master);
         pty.master = -1;
         return pty.slave;
     },
     true},
    {"terminal that is open", [](Pty& pty, Pipe&) { return pty.slave; }, false},
    {"pipe at its end",
     [](Pty&, Pipe& pipe) {
         pipe.closeWriteEnd();
         return pipe.readEnd;
     },
     false},
    {"/dev/null", [](Pty&, Pipe&) { return open("/dev/null", O_RDONLY | O_CLOEXEC); }, false},
    {"regular file", [](Pty&, Pipe&) { return open("/etc/hostname", O_RDONLY | O_CLOEXEC); },
     false},
};

TEST_F(PollInput, TellsATerminalThatHasGoneFromTheEndOfOtherInput) {
    for (const EndCase& c : END_CASES) {
        SCOPED_TRACE(c.what);
        Pty pty;
        Pipe pipe;
        int fd = c.open(pty, pipe);
        ASSERT_GE(fd, 0);
        bool gone = false;
        {
            Redirect in(STDIN_FILENO, fd);
            pollInput();
            pollInput(); // every poll finds it again
            gone = keyboardGone();
        }
        EXPECT_EQ(gone, c.gone);
        EXPECT_EQ(STATE.running, 1);
        if (fd != pty.slave && fd != pipe.readEnd) close(fd);
    }
}

std::string arrows(int count, char final) {
    std::string bytes;
    for (int i = 0; i < count; i++) bytes += std::string("\x1b[") + final;
    return bytes;
}

// Input that arrives at once and is longer than one read of 64 bytes: where
// the first read ends, and what the poll makes of it. The pointer starts at
// (0, 0), and down and right arrows move it 8 pixels each. An escape sequence
// cut off by the end of all that waits is kept for its rest; with nothing
// more coming it counts as it stands once its wait is over, when the test
// polls again.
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
    {"cut after the O", "ab" + arrows(20, 'B') + "\x1bOC", false, "AB", 8, 20 * 8, true},
    // The third byte of a sequence is its final byte, even an ESC.
    {"an ESC ending a sequence is not cut", "a" + arrows(20, 'B') + "\x1b[\x1b" + "[A", false, "A[",
     0, 20 * 8, true},
    // Nothing more comes: an Escape press at the end quits, after the wait.
    {"ESC ends the input", arrows(21, 'B') + "\x1b", false, "", 0, 21 * 8, false},
    {"ESC \"[\" ends the input", "ab" + arrows(20, 'B') + "\x1b[", false, "AB", 0, 20 * 8, false},
    {"ESC \"O\" ends the input", "ab" + arrows(20, 'B') + "\x1bO", false, "AB", 0, 20 * 8, false},
    {"ESC after the first read", arrows(22, 'B') + "\x1b", false, "", 0, 22 * 8, false},
    {"ESC then end of input", arrows(21, 'B') + "\x1b", true, "", 0, 21 * 8, false},
    // Alt with x: ESC and a byte other than "[", cut apart by the read.
    {"Alt-x cut by the read", std::string(63, 'w') + "\x1bx", false, "W", 0, 0, false},
};

void pollFrom(int fd) {
    Redirect in(STDIN_FILENO, fd);
    pollInput();
}

void sleepMs(int64_t ms) {
    sleepUntilMs(now_ms() + ms);
}

TEST_F(PollInput, CompletesAnEscapeSequenceCutByTheReadFromTheNext) {
    for (const CutCase& c : CUT_CASES) {
        SCOPED_TRACE(c.what);
        Pipe typed;
        freshInput();
        dropHeldInput();
        STATE.pointerX = 0;
        STATE.pointerY = 0;
        ASSERT_EQ(write(typed.writeEnd, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        if (c.endOfInput) typed.closeWriteEnd();
        pollFrom(typed.readEnd);
        if (STATE.running) {
            sleepMs(ESCAPE_WAIT_MS + 20);
            pollFrom(typed.readEnd);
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

// A key's bytes split apart on their way (a remote link cuts packets
// anywhere): the start waits, over several polls, for its rest. Each piece
// comes pauseMs after the one before, polled every few milliseconds.
struct SplitCase {
    const char* what;
    std::vector<std::string> pieces;
    int64_t pauseMs;
    int32_t toX;
    bool goesOn;
};

const SplitCase SPLIT_CASES[] = {
    {"ESC, then [C", {"\x1b", "[C"}, 30, 168, true},
    {"ESC [, then C", {"\x1b[", "C"}, 30, 168, true},
    {"ESC, then OC", {"\x1b", "OC"}, 30, 168, true},
    {"ESC O, then C", {"\x1bO", "C"}, 30, 168, true},
    {"keys, then the rest", {"w\x1b", "[Cw"}, 30, 168, true},
    {"ESC, then x: Alt-x", {"\x1b", "x"}, 30, 160, false},
    // The second ESC came with the end of the first arrow: its wait begins
    // then, so that the two waits together may last longer than one.
    {"two arrows cut alike", {"\x1b", "[C\x1b", "[C"}, 60, 176, true},
    // Past the wait the Escape has counted: the rest comes too late.
    {"ESC, then [C too late", {"\x1b", "[C"}, 2 * ESCAPE_WAIT_MS, 160, false},
};

TEST_F(PollInput, AKeyCutApartWaitsForItsRest) {
    for (const SplitCase& c : SPLIT_CASES) {
        SCOPED_TRACE(c.what);
        freshInput();
        dropHeldInput();
        for (size_t i = 0; i < c.pieces.size() && STATE.running; i++) {
            int64_t start = now_ms();
            while (i > 0 && STATE.running && now_ms() - start < c.pauseMs) {
                poll();
                sleepMs(5);
            }
            if (STATE.running) send(c.pieces[i]);
        }
        if (STATE.running) poll();
        EXPECT_EQ(STATE.pointerX, c.toX);
        EXPECT_EQ(STATE.running, c.goesOn);
        if (!STATE.running) readBytes(input.readEnd, 1 << 10, 0); // the next case starts clean
    }
}

// A lone Escape held for its rest, and then the input ends: nothing more
// can come, so it quits at the next poll, without waiting out its time.
TEST_F(PollInput, ALoneEscapeThenTheEndOfAPipeQuitsAtOnce) {
    send("\x1b");
    poll();
    ASSERT_EQ(STATE.running, 1) << "the Escape did not wait for its rest";
    input.closeWriteEnd();
    int64_t start = now_ms();
    poll();
    EXPECT_EQ(STATE.running, 0);
    EXPECT_LT(now_ms() - start, ESCAPE_WAIT_MS);
}

// A lone Escape is the end of the game still, once the wait is over, and
// not before.
TEST_F(PollInput, ALoneEscapeQuitsOnceItsWaitIsOver) {
    send("\x1b");
    int64_t start = now_ms();
    while (STATE.running && now_ms() - start < 1000) {
        poll();
        if (STATE.running) sleepMs(2);
    }
    int64_t took = now_ms() - start;
    EXPECT_EQ(STATE.running, 0);
    EXPECT_GE(took, ESCAPE_WAIT_MS);
}

} // namespace
