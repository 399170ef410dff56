// An interactive shell with job control in a tmux pane, as a player has one.
#pragma once

#include "e2e/harness.h"

namespace e2e {

// Starts dash, interactive, in the pane and waits for its prompt. dash leaves
// the terminal's modes to its jobs, so whatever the terminal shows while a job
// runs, is stopped or has ended is that job's doing.
bool startInteractiveShell(TmuxSession& tmux);

} // namespace e2e
