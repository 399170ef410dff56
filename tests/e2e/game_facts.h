// The game's facts as the end-to-end tests meet them on the terminal's side,
// in one place: where a frame begins and how the output splits into frames,
// the pointer's start and the keys that walk it onto the start button, and
// the colours of the things the tests look for. What the game states itself
// (the sequences it sends, the button's place, the pointer's step, its
// colours) is taken from it.
#pragma once

#include "picture_colours.h"
#include "render/terminal_frame.h"

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Every frame begins with the cursor sent home.
inline constexpr std::string_view FRAME_START = CURSOR_HOME;

// The frames in the output, each from its start up to the next one.
std::vector<std::string> splitFrames(std::string_view output);
// How many frames have begun in the output.
size_t framesBegun(std::string_view output);

// The arrow keys as a terminal sends them in its normal cursor-key mode.
inline constexpr std::string_view ARROW_UP = "\x1b[A", ARROW_DOWN = "\x1b[B",
                                  ARROW_RIGHT = "\x1b[C", ARROW_LEFT = "\x1b[D";
// A key pressed that many times in a row.
std::string repeated(std::string_view key, int times);

// Where the pointer starts: the middle of the screen.
constexpr int START_POINTER_X = SCREEN_HALF_WIDTH, START_POINTER_Y = SCREEN_HALF_HEIGHT;

struct Point {
    int x, y;
};

// The arrows that walk the pointer from its start onto the menu's start
// button: across to the button's left edge, then to the first step inside
// its top edge.
std::string toStartButton();
// Where they leave the pointer: (120, 152), off every path the level's
// enemies take.
Point onStartButton();

// The palette indices of the plain colours the tests look for, as the game
// sends them: the background, the start button and the finish block.
inline const int BACKGROUND = picture_colours::background();
inline const int BUTTON = picture_colours::button();
inline const int FINISH = picture_colours::finish();

// How a frame's cell gives its colours: the upper half as the foreground of
// the half block, the lower half (or a one-colour cell) as the background.
inline constexpr std::string_view SET_FOREGROUND = "\x1b[38;5;", SET_BACKGROUND = "\x1b[48;5;";
// The bytes that give a cell's lower half (or whole) the colour: a frame that
// holds the finish block's holds the level.
std::string backgroundOf(int colour);
// Whether a frame's bytes show the level: they hold the finish block's colour.
bool showsTheLevel(std::string_view frame);

} // namespace e2e
