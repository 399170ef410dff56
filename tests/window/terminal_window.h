// A terminal emulator's window on a private X server, running a command:
// keys typed into it as real key events (XTEST, through xdotool), its
// pixels read back with xwd, its size changed as a window manager changes
// it. Each terminal is described once by how it is started, how big its
// cells are and which colours it shows; the tests drive them all alike.
#pragma once

#include "host/window_size.h"
#include "window/screenshot.h"
#include "window/x_display.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window {

// A program, or a file, that a terminal's window tests need, with the
// Debian package that brings it.
struct Needed {
    std::string name, package;
};

// How to open one terminal emulator's window with a command in it, and how
// to read it: one row of the table in terminals.cpp.
struct TerminalProgram {
    std::string name;             // the tests' name for it
    std::string program, package; // its command, and the Debian package that brings it
    // Its arguments before the command: the font, the size in cells, the
    // position at the screen's top left, no scroll bar, no blinking cursor.
    std::vector<std::string> options;
    std::string commandFlag; // what comes before the command and its arguments, if anything
    // How it shows its size: cells of this many pixels, inset by its padding
    // and its slack, so that its window's pixels tell its size in cells.
    CellGeometry cell;
    Palette palette;                   // the colours it shows for the game's indices
    std::vector<Needed> files = {};    // what it needs besides: the fonts its options name
    std::vector<std::string> env = {}; // its own environment ("NAME=value" each)
    // Files written into its HOME before it starts (relative path, text):
    // settings that it takes from no option.
    std::vector<std::pair<std::string, std::string>> homeFiles = {};
    // The size its options give it: the size the picture needs.
    int columns = WINDOW_NEEDED.columns, lines = WINDOW_NEEDED.lines;
};

// Why a terminal's window tests cannot run here: the programs and files they
// need that are not here, with the Debian packages that bring them; empty
// when nothing is missing.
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
    // Makes the window columns x lines cells big, in pixels, as a window
    // manager would; the terminal then tells what runs in it.
    bool resize(int columns, int lines);
    // Whether the shot is a window of columns x lines cells of the font's
    // cell size (by default the size the terminal was opened with): the
    // terminal got its font and its size.
    bool wholeGrid(const Screenshot& shot) const;
    bool wholeGrid(const Screenshot& shot, int columns, int lines) const;
    // The cells of a shot as the game's picture: the grid's cells from the top left.
    e2e::Screen picture(const Screenshot& shot) const;
    // Writes the shot into a picture file (PPM) that stays after the test,
    // to look at when it fails, and gives its path.
    std::string keep(const Screenshot& shot) const;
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
