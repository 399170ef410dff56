// The terminal emulators the game's window tests run in, one row each:
// Debian's, chosen for being different engines. Adding a terminal is adding
// its row: how it is started at the picture's size in a font of fixed cells,
// the cells' size and what lies around them in its window, and the colours
// it shows for the palette's indices (each of these shows xterm's for 16 to
// 255 out of the box; one that does not names its own).
#pragma once

#include "window/terminal_window.h"

#include <ostream>
#include <vector>

namespace window {

const std::vector<TerminalProgram>& terminals();

// A row as the tests' messages name it: by its name.
void PrintTo(const TerminalProgram& terminal, std::ostream* out);

} // namespace window
