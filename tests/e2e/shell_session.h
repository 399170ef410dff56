// An interactive shell with job control in a tmux pane, as a player has one.
#pragma once

#include "e2e/harness.h"

namespace e2e {

// Starts dash, interactive, in the pane and waits for its prompt. dash leaves
// the terminal's modes to its jobs, so whatever the terminal shows while a job
// runs, is stopped or has ended is that job's doing.
bool startInteractiveShell(TmuxSession& tmux);

// A command line that prints `text` on a line of its own, though the line
// does not hold it: where the screen shows the text, the command ran, wherever
// the shell's prompt and the echo of the typed line stand (keys that come
// before the prompt are echoed before it, and the output then follows the
// prompt on its row).
std::string commandPrinting(const std::string& text);

// How long a test waits for a shell to run what was typed: long, as it
// waits only when the machine is busy.
constexpr int SHELL_WAIT_MS = 15000;

} // namespace e2e
