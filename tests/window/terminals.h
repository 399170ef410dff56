// The terminal emulators the game's window tests run in, one row each:
// Debian's, chosen for being different engines. Adding a terminal is adding
// its row.
#pragma once

#include "window/terminal_window.h"

#include <ostream>
#include <vector>

namespace window {

const std::vector<TerminalProgram>& terminals();

// A row as the tests' messages name it: by its name.
void PrintTo(const TerminalProgram& terminal, std::ostream* out);

} // namespace window
