// Input that arrives in a burst: a paste, keys typed ahead, arrows that come
// faster than a frame. The game takes all of it, and none of it ever
// reaches the shell that started the game.
#include "case_name.h"
#include "e2e/harness.h"
#include "e2e/picture.h"
#include "e2e/shell_session.h"

#include "host/terminal.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

using namespace e2e;

namespace {

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// What a command typed once the game has ended prints, and whether the
// screen shows it: the shell ran the command as typed, with nothing of the
// game's input before it on its line (that would make it a command not
// found). The keys may come before the shell's prompt, so the output is
// looked for wherever it stands.
const std::string AFTER_THE_GAME = "after the game";

bool ranAfterTheGame(const Screen& screen) {
    return screen.find(AFTER_THE_GAME).has_value();
}

Screen runAfterTheGame(TmuxSession& tmux) {
    if (!tmux.sendBytes(commandPrinting(AFTER_THE_GAME) + "\r")) return tmux.screen();
    return tmux.waitForScreen(ranAfterTheGame, SHELL_WAIT_MS);
}

// Starts a shell in the session's folder (its prompt "$ "), the game from it
// (its path, then `after` on the same command line), and waits for the menu:
// the game's process, or 0.
pid_t gameFromShell(TmuxSession& tmux, const std::string& shell, const std::string& after = "") {
    if (!tmux.start("cd " + shellQuote(tmux.dir()) + " && " + shell)) return 0;
    auto prompt = [](const Screen& s) { return s.find("$").has_value(); };
    if (!prompt(tmux.waitForScreen(prompt, SHELL_WAIT_MS))) return 0;
    if (!tmux.sendBytes(shellQuote(gamePath()) + after + "\r")) return 0;
    Screen menu = tmux.waitForScreen(
        [](const Screen& s) { return bool(cellsShow(s, startButton())); }, SHELL_WAIT_MS);
    return cellsShow(menu, startButton()) ? tmux.gamePid() : 0;
}

class TypedAheadInTmux : public TmuxTest {};

// A paste ends at once in the terminal, lines ended by CR as a terminal
// sends Enter: "xq" and two shell commands. The first command is long, so
// that the paste is more than the game takes in one read of 64 bytes.
TEST_F(TypedAheadInTmux, APasteThatQuitsLeavesNothingForTheShell) {
    TmuxSession tmux;
    pid_t game = gameFromShell(tmux, "ENV= PS1='$ ' exec dash -i");
    ASSERT_GT(game, 0);

    const std::string first = "leak-one-whose-long-name-takes-the-paste-past-one-read";
    const std::string second = "leak-two";
    ASSERT_TRUE(tmux.sendBytes("xq\rtouch " + first + "\rtouch " + second + "\r"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) == 0; })) << "q did not end the game";

    // The shell's next line is empty: a command typed now runs as typed.
    Screen screen = runAfterTheGame(tmux);
    EXPECT_TRUE(ranAfterTheGame(screen)) << screen.shown();
    EXPECT_FALSE(screen.find("not found")) << screen.shown();
    EXPECT_FALSE(exists(tmux.dir() + "/" + first));
    EXPECT_FALSE(exists(tmux.dir() + "/" + second));
}

// A paste far longer than the terminal's input queue (a few KB), into bash
// in tmux, that begins with q and ends with a command line: it is still
// arriving long after the q, and all of it goes with the game. The game ends
// with status 0, the command never runs, and the next command typed runs.
struct LongPaste {
    const char* name;
    size_t bytes;
};

const LongPaste LONG_PASTES[] = {
    {"SixtyFourKB", 64 * 1024},
    {"OneMB", 1024 * 1024},
};

void PrintTo(const LongPaste& paste, std::ostream* out) {
    *out << paste.name;
}

// q, lines of text that no shell could run to the end, and a command.
std::string pasteText(size_t bytes, const std::string& command) {
    std::string text = "q";
    const std::string line = "this line of the paste is no command at all, " + command + "\n";
    while (text.size() + line.size() + command.size() + 1 < bytes) text += line;
    return text + command + "\n";
}

class PasteThatQuits : public TmuxTestWithParam<LongPaste> {};

TEST_P(PasteThatQuits, GoesWithTheGameAndTheNextCommandRuns) {
    TmuxSession tmux;
    pid_t game = gameFromShell(tmux, "HISTFILE= PS1='$ ' exec bash --norc --noprofile -i",
                               "; echo $? > status");
    ASSERT_GT(game, 0);

    const std::string leak = "leaked-from-the-paste";
    writeFile(tmux.dir() + "/paste", pasteText(GetParam().bytes, "touch " + leak));
    ASSERT_TRUE(tmux.paste(tmux.dir() + "/paste"));
    ASSERT_TRUE(waitUntil([&] { return processState(game) == 0; }, 10000))
        << "q did not end the game";
    ASSERT_TRUE(waitUntil([&] { return !readFile(tmux.dir() + "/status").empty(); }));
    EXPECT_EQ(trimmed(readFile(tmux.dir() + "/status")), "0");

    Screen screen = runAfterTheGame(tmux);
    EXPECT_TRUE(ranAfterTheGame(screen)) << screen.shown();
    EXPECT_FALSE(screen.find("not found")) << screen.shown();
    EXPECT_FALSE(screen.find("paste is no command")) << "the shell got the paste:\n"
                                                     << screen.shown();
    EXPECT_FALSE(exists(tmux.dir() + "/" + leak)) << "the paste's last line ran";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PasteThatQuits, ::testing::ValuesIn(LONG_PASTES), ByName());

// A paste as it comes over a link: in pieces, pieceBytes every everyMs for
// forMs, the lines of a shell command each ended by CR as a terminal sends
// Enter. pieceOf(i) is the i-th piece, the first beginning with q when the
// paste quits the game, unless `first` comes before the pieces: the key that
// quits and what comes with it.
struct PasteInPieces {
    const char* name;
    size_t pieceBytes;
    int everyMs;
    int forMs;
    bool resizing = false; // the window changes size between two pieces
    bool overSsh = false;  // the game is told it runs behind a link
    std::string first = "";
    int endsWithinMs = 1500; // of the last piece
};

// The game's environment says it runs over ssh, or says nothing of it
// (whatever the test's own does), until the end of the scope.
class SshEnvironment {
  public:
    explicit SshEnvironment(bool overSsh) {
        for (Saved& variable : saved_) {
            const char* value = getenv(variable.name);
            variable.value = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(variable.name);
        }
        if (overSsh) setenv("SSH_CONNECTION", "192.0.2.7 52814 192.0.2.1 22", 1);
    }
    ~SshEnvironment() {
        for (const Saved& variable : saved_)
            if (variable.value)
                setenv(variable.name, variable.value->c_str(), 1);
            else
                unsetenv(variable.name);
    }
    SshEnvironment(const SshEnvironment&) = delete;
    SshEnvironment& operator=(const SshEnvironment&) = delete;

  private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved_[2] = {{"SSH_CONNECTION", {}}, {"SSH_TTY", {}}};
};

std::string pieceOf(const PasteInPieces& paste, size_t i, bool quits) {
    static const std::string line = "touch pasted-line-that-reached-the-shell\r";
    std::string piece;
    for (size_t at = i * paste.pieceBytes; piece.size() < paste.pieceBytes; at++)
        piece += line[at % line.size()];
    if (quits && i == 0 && paste.first.empty()) piece[0] = 'q';
    return piece;
}

// Types the paste piece by piece, reading the game's output meanwhile, and
// calls between(elapsedMs) after each piece; false when the terminal did not
// take a piece whole. lastPiece is when the last piece was typed.
bool typeInPieces(PtyGame& game, const PasteInPieces& paste, bool quits,
                  const std::function<void(int)>& between = {},
                  std::chrono::steady_clock::time_point* lastPiece = nullptr) {
    bool whole = true;
    if (!paste.first.empty()) {
        whole = game.type(paste.first);
        game.pump(paste.everyMs);
    }
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0;; i++) {
        int elapsed = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
        if (elapsed >= paste.forMs) return whole;
        whole = game.type(pieceOf(paste, i, quits)) && whole;
        if (lastPiece) *lastPiece = std::chrono::steady_clock::now();
        if (between) between(elapsed);
        if (paste.resizing) { // halfway to the next piece, while the game waits for it
            game.pump(paste.everyMs / 2);
            game.resize(i % 2 == 0 ? 100 : 80, i % 2 == 0 ? 40 : 31);
        }
        game.pump(paste.resizing ? paste.everyMs - paste.everyMs / 2 : paste.everyMs);
    }
}

// The pieces come further apart than a quick key's quiet, and a resize
// interrupts the game's wait for them: all of it still goes with the game,
// which ends with status 0 soon after the paste has stopped, and the shell
// that started it gets none of it. A key that quits and has more behind it
// in the same read starts a paste, whatever key it is; so do bytes that wait
// behind a quit key that ends a read (the game reads 64 bytes at a time).
// Over ssh the pieces come as far apart as the link is thin (4 KB every 0.8 s
// at 5 KB/s, every 1.8 s at 2 KB/s); here, a paste of big pieces still ends
// the game soon after its last one.
const std::string QUIT_KEY_ENDING_A_READ = std::string(63, 'w') + "q" + std::string(100, 'w');
const PasteInPieces SLOW_PASTES[] = {
    {"OneKBEvery10ms", 1024, 10, 600},
    {"OneKBEvery10msWhileTheWindowChangesSize", 1024, 10, 600, true},
    {"FiveKBEvery100ms", 5 * 1024, 100, 1200},
    {"LastingFiveSeconds", 512, 20, 5000},
    {"FourKBEvery100msHere", 4096, 100, 1000},
    {"QuitKeyEndingAReadThenOneKBEvery200ms", 1024, 200, 2000, false, false,
     QUIT_KEY_ENDING_A_READ},
    {"QWithMoreBehindItThenOneKBEvery200ms", 1024, 200, 2000, false, false, "q touch x\r"},
    {"F1WithMoreBehindItThenOneKBEvery200ms", 1024, 200, 2000, false, false, "\x1bOP touch x\r"},
    {"AltXWithMoreBehindItThenOneKBEvery200ms", 1024, 200, 2000, false, false, "\x1bx touch x\r"},
    {"FourKBEvery800msOverSsh", 4096, 800, 4000, false, true, "", 3500},
    {"FourKBEvery1800msOverSsh", 4096, 1800, 7200, false, true, "", 3500},
};

void PrintTo(const PasteInPieces& paste, std::ostream* out) {
    *out << paste.name;
}

class SlowPasteThatQuits : public ::testing::TestWithParam<PasteInPieces> {};

TEST_P(SlowPasteThatQuits, GoesWithTheGameAndNoneReachesTheShell) {
    const PasteInPieces& paste = GetParam();
    std::optional<PtyGame> started;
    {
        SshEnvironment environment(paste.overSsh);
        started.emplace(Input::Terminal, Runner::Shell);
    }
    PtyGame& game = *started;
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    std::chrono::steady_clock::time_point lastPiece;
    EXPECT_TRUE(typeInPieces(game, paste, true, {}, &lastPiece))
        << "the terminal did not take the paste";
    waitUntil(
        [&] {
            game.pump(10);
            return gone(game.pid());
        },
        paste.endsWithinMs + 3000);
    const auto took = std::chrono::steady_clock::now() - lastPiece;
    EXPECT_LT(took, std::chrono::milliseconds(paste.endsWithinMs))
        << "the game ended " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms after the last piece";
    EXPECT_EQ(game.waitForShell(), std::optional<int>(0));
    const std::string reached = game.reachedTheShell();
    EXPECT_TRUE(reached.empty()) << reached.size() << " bytes reached the shell, from "
                                 << ::testing::PrintToString(reached.substr(0, 80));
}

INSTANTIATE_TEST_SUITE_P(Pieces, SlowPasteThatQuits, ::testing::ValuesIn(SLOW_PASTES), ByName());

// SIGTERM a second into a paste that goes on for six: the game ends within
// 2.5 s of the signal, by the signal, whether the paste began with q (the
// signal comes while the game's end swallows it) or plays into the game.
// Late in a swallow that lasts to its 30 s bound, the signal does not hold
// the game past that bound.
struct SignalInAPaste {
    const char* name;
    bool quits;
    int signalAtMs;
    int pasteMs;
    int endsByMs; // after the paste began
};

const SignalInAPaste SIGNALS_IN_A_PASTE[] = {
    {"ThatQuit", true, 1000, 6000, 1000 + 2500},
    {"IntoTheGame", false, 1000, 6000, 1000 + 2500},
    {"ThatQuitLateInTheSwallow", true, int(SWALLOW_MS) - 200, int(SWALLOW_MS) + 3000,
     int(SWALLOW_MS) + 600},
};

void PrintTo(const SignalInAPaste& paste, std::ostream* out) {
    *out << paste.name;
}

class SigtermInAPaste : public ::testing::TestWithParam<SignalInAPaste> {};

TEST_P(SigtermInAPaste, EndsTheGameWithinItsBound) {
    constexpr int ENDS_WITHIN_MS = 2500;
    const SignalInAPaste& signal = GetParam();
    PtyGame game(Input::Terminal, Runner::Shell);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    std::optional<int> signalledAt, endedAt;
    const PasteInPieces paste = {"Steady", 1024, 20, signal.pasteMs};
    typeInPieces(game, paste, signal.quits, [&](int elapsed) {
        if (!signalledAt && elapsed >= signal.signalAtMs && kill(game.pid(), SIGTERM) == 0)
            signalledAt = elapsed;
        if (signalledAt && !endedAt && gone(game.pid())) endedAt = elapsed;
    });
    ASSERT_TRUE(signalledAt);
    ASSERT_TRUE(endedAt) << "the game outlived the paste";
    EXPECT_LT(*endedAt - *signalledAt, ENDS_WITHIN_MS);
    EXPECT_LT(*endedAt, signal.endsByMs);
    EXPECT_EQ(game.waitForShell(), std::optional<int>(128 + SIGTERM));
}

// Ctrl-Z two seconds into the swallow of a paste that quit: the game has
// quit, so it does not stop; it ends within 2.5 s of the key, with status 0,
// under a parent that would keep a stopped game stopped.
TEST(CtrlZInAPaste, EndsTheGameThatQuitInsteadOfStoppingIt) {
    constexpr int CTRL_Z_AT_MS = 2000, ENDS_WITHIN_MS = 2500;
    PtyGame game(Input::Terminal, Runner::JobControl);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    std::optional<int> typedAt, endedAt;
    bool stopped = false;
    const PasteInPieces paste = {"SixSeconds", 1024, 20, 6000};
    typeInPieces(game, paste, true, [&](int elapsed) {
        if (!typedAt && elapsed >= CTRL_Z_AT_MS && game.type("\x1a")) typedAt = elapsed;
        stopped = stopped || processState(game.pid()) == 'T';
        if (typedAt && !endedAt && gone(game.pid())) endedAt = elapsed;
    });
    ASSERT_TRUE(typedAt);
    EXPECT_FALSE(stopped) << "Ctrl-Z stopped a game that had quit";
    ASSERT_TRUE(endedAt) << "the game outlived the paste";
    EXPECT_LT(*endedAt - *typedAt, ENDS_WITHIN_MS);
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

// Standard input from a pipe: what its writer sends after the q is not the
// player's, and the next reader gets it. The q ends the game's read of 64
// bytes, so that the rest waits in the pipe when the game ends.
TEST(QuitFromAPipe, LeavesWhatComesAfterTheKeyToTheNextReader) {
    PtyGame game(Input::Pipe, Runner::Shell);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForFrames(3));
    ASSERT_TRUE(game.type(std::string(63, 'w') + "q" + "for-the-next-reader\n"));
    EXPECT_EQ(game.waitForShell(), std::optional<int>(0));
    const std::string reached = game.reachedTheShell();
    EXPECT_NE(reached.find("for-the-next-reader"), std::string::npos)
        << "the next reader got " << ::testing::PrintToString(reached);
}

INSTANTIATE_TEST_SUITE_P(Pastes, SigtermInAPaste, ::testing::ValuesIn(SIGNALS_IN_A_PASTE),
                         ByName());

// More arrows at once than one read of 64 bytes holds: each read's cut
// sequence is completed from the next, every arrow moves the crosshair, and
// the game runs on. From (160, 120), in 8-pixel steps.
struct Burst {
    const char* name;
    std::string bytes;
    int x, y; // where the crosshair ends
};

const Burst BURSTS[] = {
    // The 22nd arrow is cut after its ESC.
    {"TwentyTwoArrows", repeated(ARROW_LEFT, 12) + repeated(ARROW_UP, 10), 64, 40},
    // 17 up run into the top edge at the 15th; the cut arrow is a down.
    {"FortyArrows", repeated(ARROW_UP, 17) + repeated(ARROW_DOWN, 10) + repeated(ARROW_LEFT, 13),
     56, 80},
};

void PrintTo(const Burst& burst, std::ostream* out) {
    *out << burst.name;
}

class ArrowBurst : public TmuxTestWithParam<Burst> {};

TEST_P(ArrowBurst, MovesTheCrosshairByEveryArrowAndTheGameRunsOn) {
    const Burst& burst = GetParam();
    TmuxSession tmux;
    ASSERT_TRUE(tmux.startWrappedGame());
    Screen start = tmux.waitForScreen(
        [](const Screen& s) { return bool(menuShows(s, START_POINTER_X, START_POINTER_Y)); });
    ASSERT_TRUE(menuShows(start, START_POINTER_X, START_POINTER_Y));

    ASSERT_TRUE(tmux.sendBytes(burst.bytes));
    Screen moved =
        tmux.waitForScreen([&](const Screen& s) { return bool(menuShows(s, burst.x, burst.y)); });
    EXPECT_TRUE(menuShows(moved, burst.x, burst.y));
    EXPECT_FALSE(tmux.wrappedStatus()) << "the arrows ended the game";

    // An Escape press on its own still ends it.
    ASSERT_TRUE(tmux.sendBytes("\x1b"));
    ASSERT_TRUE(waitUntil([&] { return tmux.wrappedStatus().has_value(); }));
    EXPECT_EQ(*tmux.wrappedStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bursts, ArrowBurst, ::testing::ValuesIn(BURSTS), ByName());

// An ESC that ends all of the input is a lone Escape press, even when it
// arrives behind a read's worth of arrows: the game moves, then quits.
TEST(TypedAhead, AnEscapeThatEndsTheInputStillQuits) {
    PtyGame game;
    ASSERT_TRUE(game.waitForFrames(3));
    ASSERT_TRUE(game.type(repeated(ARROW_RIGHT, 21) + "\x1b"));
    EXPECT_EQ(game.waitForExit(), std::optional<int>(0));
}

} // namespace
