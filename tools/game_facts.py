"""The game's facts as the tools meet them on the terminal's side, in one
place: the terminal the game needs, its grid of cells, where a frame begins,
the walk from the pointer's start onto the start button, the colours the
tools look for, and whether a frame shows the level. What the game states
itself is printed by zephyr_facts (tools/facts.cpp), which is built beside
the game; the arrow keys are the terminal's. Standard library only."""

import os
import subprocess
import sys

# The arrow keys as a terminal sends them in its normal cursor-key mode.
UP, DOWN, RIGHT, LEFT = b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D"


def facts_program(game):
    """The zephyr_facts built beside the game."""
    return os.path.join(os.path.dirname(os.path.abspath(game)), "zephyr_facts")


def _read(program):
    """Every fact the program prints, by name, as its list of values."""
    try:
        out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"cannot read the game's facts from {program}: {error}")
    lines = (line.partition(" ") for line in out.splitlines())
    return {name: values.split() for name, _, values in lines}


class Facts:
    """The facts of one built game."""

    def __init__(self, program):
        found = _read(program)

        def numbers(name):
            return [int(v) for v in found[name]]

        # The picture and its grid of cells: each cell the upper half block,
        # its upper half in the foreground colour, its lower half in the
        # background colour.
        self.screen_w, self.screen_h = numbers("screen")
        self.cell_w, self.cell_h = numbers("cell")
        self.columns, self.cell_rows = numbers("grid")
        # The terminal the game needs: the grid and the line where the cursor ends.
        self.window_columns, self.window_lines = numbers("window")
        # Every frame begins with these bytes: the cursor sent home.
        self.home = bytes.fromhex(found["frame_start"][0])
        self.start_pointer = tuple(numbers("pointer_start"))
        self.pointer_step = numbers("pointer_step")[0]
        self.start_button = tuple(numbers("start_button"))  # x, y, width, height
        # The palette indices of the plain colours the tools look for.
        self.background = numbers("background")[0]
        self.button = numbers("button")[0]
        self.finish = numbers("finish")[0]

        # The arrows from the pointer's start onto the start button: across to
        # its left edge, then to the first step inside its top edge, which
        # leaves the pointer at on_button.
        across, down, end_x, end_y = numbers("to_button")
        across_key = RIGHT if across > 0 else LEFT
        down_key = DOWN if down > 0 else UP
        self.to_button = across_key * abs(across) + down_key * abs(down)
        self.on_button = (end_x, end_y)

    def background_of(self, colour):
        """The bytes that give a cell's lower half (or whole) the colour."""
        return b"\x1b[48;5;%dm" % colour

    def shows_level(self, frame):
        """Whether a frame's bytes show the level: only it holds the finish
        block's colour."""
        return self.background_of(self.finish) in frame


_FACTS = {}


def facts_of(game):
    """The facts of the game at that path, read once."""
    program = facts_program(game)
    if program not in _FACTS:
        _FACTS[program] = Facts(program)
    return _FACTS[program]
