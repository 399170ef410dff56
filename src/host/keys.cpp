#include "host/keys.h"

#include "host/clock.h"
#include "world/state.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr uint8_t ESC = 27;
constexpr uint8_t CTRL_C = 3;
constexpr int32_t READ_SIZE = 64;
// The longest start of an escape sequence that can be kept: ESC and one byte.
constexpr int32_t HELD_MAX = 2;

// The start of an escape sequence that the waiting input cut off, and since
// when it waits for its rest.
uint8_t g_held[HELD_MAX];
int32_t g_heldCount = 0;
int64_t g_heldSinceMs = 0;
// When a poll last read a byte, and whether bytes came after the key that
// quit in what it read.
int64_t g_lastByteMs = 0;
bool g_moreAfterQuit = false;
// The last poll found the keyboard's terminal gone.
bool g_gone = false;

struct Arrow {
    uint8_t final;
    int32_t dx, dy;
};

constexpr Arrow ARROWS[] = {
    {'A', 0, -POINTER_STEP},
    {'B', 0, POINTER_STEP},
    {'C', POINTER_STEP, 0},
    {'D', -POINTER_STEP, 0},
};

int32_t clampToScreen(int32_t value, int32_t size) {
    if (value < 0) return 0;
    return value >= size ? size - 1 : value;
}

const Arrow* arrowOf(uint8_t final) {
    for (const Arrow& arrow : ARROWS)
        if (arrow.final == final) return &arrow;
    return nullptr;
}

void movePointer(const Arrow& arrow) {
    STATE.pointerX = clampToScreen(STATE.pointerX + arrow.dx, STATE.fbWidth);
    STATE.pointerY = clampToScreen(STATE.pointerY + arrow.dy, STATE.fbHeight);
}

// ESC "[" final: an arrow moves the pointer, any other final byte does
// nothing. ESC "O" A to D, as a terminal in application-cursor mode sends the
// arrows, moves it too. False for any other sequence: it ends the game.
bool escapeSequence(uint8_t second, uint8_t final) {
    const Arrow* arrow = arrowOf(final);
    if (second != '[' && !(second == 'O' && arrow)) return false;
    if (arrow) movePointer(*arrow);
    return true;
}

// How many bytes the key that an ESC and `second` begin sends, where it is
// not an arrow: ESC "O" and a final (F1 to F4), or ESC and one (Alt with a key).
int32_t escapeKeyLength(uint8_t second) {
    return second == 'O' ? 3 : 2;
}

// The bytes from an ESC to the end could still become an arrow.
bool arrowBegun(const uint8_t* from, int32_t left) {
    return left == 1 || (left == 2 && (from[1] == '[' || from[1] == 'O'));
}

bool isClick(uint8_t c) {
    return c == '\r' || c == '\n' || c == ' ' || c == 'e' || c == 'E';
}

bool isQuit(uint8_t c) {
    return c == 'q' || c == 'Q' || c == CTRL_C;
}

// What walkInput answers once the input asked to quit.
constexpr int32_t QUIT = -1;

// The key that quit ends at keyEnd of n bytes.
int32_t quit(int32_t keyEnd, int32_t n) {
    g_moreAfterQuit = keyEnd < n;
    STATE.running = 0;
    return QUIT;
}

// Walks one buffer of input bytes; the count of bytes used, or QUIT once they
// asked to quit. With keepCut an escape sequence that the buffer's end cut
// off (ESC, ESC "[" or ESC "O" at its very end) is left unused, for more
// input to complete.
int32_t walkInput(const uint8_t* bytes, int32_t n, bool keepCut) {
    int32_t i = 0;
    while (i < n) {
        uint8_t c = bytes[i];
        if (c == ESC) {
            bool cut = n - i <= 2;
            if (cut && keepCut && arrowBegun(bytes + i, n - i)) return i;
            // A lone Escape, Alt with a key, F1 and the like quit.
            if (cut) return quit(n, n);
            if (!escapeSequence(bytes[i + 1], bytes[i + 2]))
                return quit(i + escapeKeyLength(bytes[i + 1]), n);
            i += 3;
            continue;
        }
        if (isQuit(c)) return quit(i + 1, n);
        if (isClick(c))
            STATE.clicked = 1;
        else
            STATE.keys[keyFlagIndex(c)] = 1;
        i++;
    }
    return n;
}

// A byte can be read without waiting: data, end of input or an error.
bool byteWaiting() {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) == 1 && (in.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// A read that gave n found a terminal that has hung up: reading it gives the
// end of the input (or EIO), and asking for its attributes fails with EIO.
bool hungUp(ssize_t n) {
    if (n > 0 || (n < 0 && errno != EIO)) return false;
    termios modes;
    return tcgetattr(STDIN_FILENO, &modes) != 0 && errno == EIO;
}

// The cut-off start of a sequence waits for its rest until ESCAPE_WAIT_MS
// after it came, or until the input ends; then it counts as it stands.
void holdOrFeed(const uint8_t* bytes, int32_t n, bool fresh, bool ended) {
    int64_t now = now_ms();
    if (fresh) g_heldSinceMs = now;
    g_heldCount = 0;
    if (n == 0) return;
    if (ended || now - g_heldSinceMs >= ESCAPE_WAIT_MS) {
        feedInput(bytes, n);
        return;
    }
    std::memcpy(g_held, bytes, size_t(n));
    g_heldCount = n;
}

} // namespace

void pollInput() {
    uint8_t buffer[HELD_MAX + READ_SIZE]; // room for what is held before a read
    int32_t kept = g_heldCount;
    std::memcpy(buffer, g_held, size_t(kept));
    bool fresh = kept == 0, ended = false;
    g_gone = false;
    while (byteWaiting()) {
        ssize_t n = read(STDIN_FILENO, buffer + kept, READ_SIZE);
        ended = n == 0;
        if (n <= 0) {
            g_gone = hungUp(n);
            break;
        }
        g_lastByteMs = now_ms();
        int32_t total = kept + int32_t(n);
        int32_t used = walkInput(buffer, total, true);
        if (used == QUIT) return dropHeldInput();
        fresh = fresh || used > 0;
        kept = total - used;
        std::memmove(buffer, buffer + used, size_t(kept));
    }
    holdOrFeed(buffer, kept, fresh, ended);
}

bool setsKeyFlag(uint8_t byte) {
    return byte != ESC && !isQuit(byte) && !isClick(byte);
}

bool feedInput(const uint8_t* bytes, int32_t n) {
    return walkInput(bytes, n, false) != QUIT;
}

void dropHeldInput() {
    g_heldCount = 0;
}

int64_t lastByteMs() {
    return g_lastByteMs;
}

bool moreAfterQuit() {
    return g_moreAfterQuit;
}

bool keyboardGone() {
    return g_gone;
}
