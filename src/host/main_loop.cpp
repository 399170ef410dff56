// Zephyr Outpost: sets the world up, takes the terminal and runs one frame per
// 33 ms until the player quits. The world moves on every frame however slowly
// the terminal reads: a picture goes out whole, and only once the terminal has
// taken the one before; the frames that come due meanwhile show none.
//
// A frame's road to the terminal starts here, in showPicture: pictureFrame
// (render/picture_record.h) draws and encodes the picture, or hands back the
// last one's bytes when nothing changed; queueFrame puts them in the output
// queue and sendOutput sends it (host/frame_output.h), through writeWithin
// (host/writer.h), never for longer than the frame has left. render() and
// printFrame, which draw and print a frame in one go on the standard output
// stream, are the engine's interface, kept for the two tests that read what
// they print: the game, the benchmarks and the headless players draw with
// drawScene and encode with encodeFrame or pictureFrame instead.
#include "host/main_loop.h"

#include "host/frame_output.h"
#include "host/frame_step.h"
#include "host/keys.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "host/window.h"
#include "host/writer.h"
#include "render/picture_record.h"
#include "world/scenes.h"

#include <csignal>
#include <cstdlib>
#include <ctime>

// How long the end of the game waits for the terminal to take the frame that
// is going out; what it has not taken by then is dropped. Behind a link of
// 1 Mbit/s a frame takes about a quarter of a second to go out.
constexpr int64_t FINISH_MS = 500;

// The picture of the current scene, queued only when the terminal has taken
// the one before; a picture that has not changed is not drawn again, its
// frame goes out again as it was.
static void showPicture() {
    if (!frameTaken() || !sceneSlot(STATE.currentScene)) return;
    queueFrame(pictureFrame());
}

// The frame's input from the keyboard, and whether the game plays this
// frame. While the window is too small for the picture it is paused: the
// keyboard is read (q still quits), but the keys move nothing: the pointer
// stays where it was, and a click the player could not aim is dropped.
static bool readKeyboard() {
    const int32_t pointerX = STATE.pointerX, pointerY = STATE.pointerY;
    pollInput();
    followWindow();
    if (!windowTooSmall()) return true;
    STATE.pointerX = pointerX;
    STATE.pointerY = pointerY;
    STATE.clicked = 0;
    return false;
}

// One frame: the step (input, update), the picture, sending it for what is
// left of the budget, then asleep until the budget's end, whatever signals
// come; the frame that quits ends as soon as its picture is sent. A paused
// frame draws nothing. Returns the frame's start, the next frame's previous
// start.
static int64_t runFrame(int64_t previousStart) {
    int64_t start = now_ms();
    float dt = frameDt(previousStart, start);
    if (stepFrame(readKeyboard, dt)) showPicture();
    sendOutput(sendDeadlineMs(start, now_ms()));
    if (STATE.running) sleepUntilMs(start + FRAME_MS);
    return start;
}

// The terminal has gone: its window closed, or its connection dropped.
static bool terminalGone() {
    return keyboardGone() || outputHungUp();
}

// A terminal that has gone ends the game as SIGHUP does; where SIGHUP is
// ignored, the frame loop ends instead.
static void endIfTerminalGone() {
    if (!terminalGone()) return;
    std::raise(SIGHUP);
    STATE.running = 0;
}

int main() {
    startWorld(unsigned(std::time(nullptr))); // the world, before the terminal is touched
    catchSignals();                           // they act once tui_init has taken the terminal
    tui_init();
    std::atexit(tui_restore);
    watchWindow();
    int64_t previousStart = now_ms();
    STATE.running = 1;
    while (STATE.running) {
        previousStart = runFrame(previousStart);
        endIfTerminalGone();
    }
    finishOutput(FINISH_MS);
    tui_restore();
    return terminalGone() ? EXIT_FAILURE : 0;
}
