// Plays the built game the way a player meets it: in a pseudo-terminal,
// with the screen read back by a real terminal emulator (tmux), or behind a
// slow link. The header through which the end-to-end tests play it (picture.h
// says what its picture looks like):
//   game_facts.h      the game's frames, colours and the way to its button
//   processes.h       the game's path, programs run to their end, deadlines
//   terminal_modes.h  a terminal's modes, raw or cooked
//   screen.h          a captured screen's cells and colours
//   tmux_session.h    the game in a private tmux server
//   tmux_test.h       the fixture of the tests played in tmux, skipped without it
//   pty_game.h        the game under a bare pseudo-terminal
//   paced_terminal.h  the game behind a slow link
//
// Every wait polls against a deadline; every process, pseudo-terminal and
// tmux server a helper starts is ended by its destructor.
#pragma once

#include "e2e/game_facts.h"
#include "e2e/paced_terminal.h"
#include "e2e/processes.h"
#include "e2e/pty_game.h"
#include "e2e/screen.h"
#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"
#include "e2e/tmux_test.h"
