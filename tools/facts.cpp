// zephyr_facts: the facts about the game that the tools and CI scripts need,
// printed by the game's own code rather than read from its sources' text.
//
//   zephyr_facts         every fact, one a line: its name, then its values
//   zephyr_facts NAME    the values of that fact alone (status 1 if unknown)
//
// The facts: the picture's size in pixels, a cell's size in pixels, the grid
// of cells, the window the game needs (columns, lines), the bytes a frame
// begins with (in hex), where the pointer starts and how far an arrow moves
// it, the start button's box (x, y, width, height), the arrows that walk the
// pointer onto it from its start, and the palette indices
// of the plain colours the tools look for: the background, the start button
// and the finish block.
#include "content/images.h"
#include "host/keys.h"
#include "host/window_size.h"
#include "picture_colours.h"
#include "started_world.h"
#include "world/scenes.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

struct Fact {
    const char* name;
    std::string values;
};

std::string numbers(std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

std::string hex(std::string_view bytes) {
    std::string text;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// The menu's start button: its template's place and its sprite's size.
std::string startButton() {
    const started_world::ButtonBox box = started_world::startButtonBox();
    return numbers({box.x, box.y, box.width, box.height});
}

// The arrows onto it from the pointer's start: the presses across and down,
// each signed (+ right or down), then where they leave the pointer.
std::string walkToButton() {
    const started_world::ButtonWalk walk = started_world::walkToStartButton();
    return numbers({walk.across, walk.down, walk.endX, walk.endY});
}

} // namespace

int main(int argc, char** argv) {
    startWorld(1); // the pointer where the game puts it at the start
    const Fact facts[] = {
        {"screen", numbers({SCREEN_WIDTH, SCREEN_HEIGHT})},
        {"cell", numbers({CELL_WIDTH, CELL_HEIGHT})},
        {"grid", numbers({GRID_COLUMNS, GRID_ROWS})},
        {"window", numbers({WINDOW_NEEDED.columns, WINDOW_NEEDED.lines})},
        {"frame_start", hex(CURSOR_HOME)},
        {"pointer_start", numbers({STATE.pointerX, STATE.pointerY})},
        {"pointer_step", numbers({POINTER_STEP})},
        {"start_button", startButton()},
        {"to_button", walkToButton()},
        {"background", numbers({picture_colours::background()})},
        {"button", numbers({picture_colours::button()})},
        {"finish", numbers({picture_colours::finish()})},
    };
    for (const Fact& fact : facts) {
        if (argc < 2)
            std::printf("%s %s\n", fact.name, fact.values.c_str());
        else if (std::strcmp(argv[1], fact.name) == 0)
            return std::printf("%s\n", fact.values.c_str()) < 0;
    }
    if (argc < 2) return 0;
    std::fprintf(stderr, "zephyr_facts: no fact named %s\n", argv[1]);
    return 1;
}
