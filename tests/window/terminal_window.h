// A terminal emulator's window on a private X server, running a command:
// keys typed into it as real key events (XTEST, through xdotool), its
// pixels read back with xwd. Each terminal is described once by how it is
// started and how big its cells are; the tests drive them all alike.
#pragma once

#include "window/screenshot.h"
#include "window/x_display.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window {

// How to open one terminal emulator's window with a command in it.
struct TerminalProgram {
    std::string program, package; // its command, and the Debian package that brings it
    // Its arguments before the command: the font, the size, the position at
    // the screen's top left and no padding around the cells.
    std::vector<std::string> options;
    std::string commandFlag; // what comes before the command and its arguments
    CellGeometry cell;       // the size of a cell in that font
    int columns, lines;
};

// xterm with the fixed family's 6 x 13 font (xfonts-base), in UTF-8, 80 x 31.
const TerminalProgram& xterm();

// Why a terminal's window tests cannot run here: the programs they need that
// are not on PATH, with the Debian packages that bring them; empty when
// nothing is missing.
std::string missingForWindows(const TerminalProgram& terminal);

class TerminalWindow {
  public:
    TerminalWindow(const XDisplay& display, const TerminalProgram& terminal);
    ~TerminalWindow();
    TerminalWindow(const TerminalWindow&) = delete;
    TerminalWindow& operator=(const TerminalWindow&) = delete;

    // The folder that belongs to this window: the command's working folder
    // and HOME, and the terminal's own messages (log()).
    const std::string& dir() const { return dir_; }

    // Opens the window with the command (its program and arguments) and the
    // extra environment ("NAME=value" each), waits until it is mapped, and
    // gives it the keyboard focus.
    bool start(const std::vector<std::string>& command, const std::vector<std::string>& env = {});
    // What the terminal wrote to its standard error.
    std::string log() const;

    // Presses and releases keys, by their X names ("Right", "q", "Return").
    bool key(const std::string& keys);
    // Types text, a key event for each character.
    bool type(const std::string& text);

    std::optional<Screenshot> screenshot();
    // Screenshots until accept(shot) holds or timeoutMs pass; returns the
    // last one either way.
    Screenshot waitForShot(const std::function<bool(const Screenshot&)>& accept,
                           int timeoutMs = 10000);
    // Whether the shot is the whole grid of cells, columns x lines of the
    // font's cell size: the terminal got its font and its size.
    bool wholeGrid(const Screenshot& shot) const;
    // The cells of a shot as the game's picture: the grid's cells from the top left.
    e2e::Screen picture(const Screenshot& shot) const;
    // Whether a cell of the window shows nothing but the terminal's blank:
    // its pixels are those of a cell far from the text, on the same line.
    bool blank(const Screenshot& shot, int row, int col) const;

    // Whether a cell is the block cursor of a focused window: one colour
    // throughout, and not the blank's.
    bool blockCursor(const Screenshot& shot, int row, int col) const;

  private:
    std::vector<std::string> tool(const std::string& program,
                                  const std::vector<std::string>& args) const;
    const XDisplay& display_;
    const TerminalProgram& terminal_;
    std::string dir_;
    std::string windowId_;
    pid_t pid_ = 0;
};

} // namespace window
