"""The game's facts as the tools meet them on the terminal's side, in one
place: the terminal the game needs, its grid of cells, where a frame begins,
the arrow keys, the walk from the pointer's start onto the start button, and
the colours the tools look for. What the game states in its sources (the
grid, the cursor-home sequence, the pointer's start and step, the button's
place) is read from them; standard library only."""

import codecs
import os
import re

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")


def _source(path):
    with open(os.path.join(SOURCES, path), encoding="utf-8") as f:
        return f.read()


def _number(path, name):
    """The value of `name = N` in the source file."""
    return int(re.search(r"\b%s = (\d+)" % name, _source(path)).group(1))


def _string(path, name):
    """The bytes of `name = "..."` in the source file, its escapes undone."""
    literal = re.search(r'\b%s = "((?:[^"\\]|\\.)*)"' % name, _source(path)).group(1)
    return codecs.decode(literal, "unicode_escape").encode("latin-1")


# The picture and its grid of cells: each cell the upper half block, its
# upper half 4 x 4 pixels in the foreground colour, its lower half in the
# background colour.
SCREEN_W = _number("world/state.h", "SCREEN_WIDTH")
SCREEN_H = _number("world/state.h", "SCREEN_HEIGHT")
CELL_W = _number("render/terminal_frame.h", "CELL_WIDTH")
CELL_H = 2 * _number("render/terminal_frame.h", "HALF_HEIGHT")
COLS, CELL_ROWS = SCREEN_W // CELL_W, SCREEN_H // CELL_H
# The terminal the game needs: the grid and one line more.
ROWS = CELL_ROWS + 1

# Every frame begins with the cursor sent home.
HOME = _string("render/terminal_frame.h", "CURSOR_HOME")

# The arrow keys as a terminal sends them in its normal cursor-key mode.
UP, DOWN, RIGHT, LEFT = b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D"

# The pointer starts in the middle of the screen and moves this far a press.
START_POINTER = (SCREEN_W // 2, SCREEN_H // 2)
POINTER_STEP = _number("host/keys.h", "POINTER_STEP")


def _start_button():
    """The top-left corner of the menu's start button, from its template."""
    found = re.search(r'\{"Start", \d+, (\d+), (\d+),', _source("content/zephyr_outpost_pack.cpp"))
    return int(found.group(1)), int(found.group(2))


def _walk(start, to, less, more):
    presses = -(-abs(to - start) // POINTER_STEP)
    end = start + (presses if to > start else -presses) * POINTER_STEP
    return (more if to > start else less) * presses, end


_BUTTON = _start_button()
_ACROSS = _walk(START_POINTER[0], _BUTTON[0], LEFT, RIGHT)
_DOWN = _walk(START_POINTER[1], _BUTTON[1], UP, DOWN)
# The arrows from the pointer's start onto the start button: across to its
# left edge, then to the first step inside its top edge, which leaves the
# pointer at ON_BUTTON, (120, 152).
TO_BUTTON = _ACROSS[0] + _DOWN[0]
ON_BUTTON = (_ACROSS[1], _DOWN[1])

# The palette indices of the solid colours the tools look for, worked out
# by hand from their RGB as the game maps colours: the background
# (26, 26, 46), the start button (51, 255, 102), the finish block
# (51, 255, 255).
BACKGROUND, BUTTON, FINISH = 59, 84, 87


def background_of(colour):
    """The bytes that give a cell's lower half (or whole) the colour: a frame
    that holds the finish block's holds the level."""
    return b"\x1b[48;5;%dm" % colour
