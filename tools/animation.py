#!/usr/bin/env python3
"""Makes docs/play.png, a few seconds of play as an animated PNG (APNG), from
real frames of the built game.

The game is started under an 80 x 31 pseudo-terminal and played: the
crosshair goes onto the Start button and clicks, the level starts, the
crosshair goes up over the Player and a shot brings down the enemy that comes
from above. Every frame the game wrote is kept, at the time it came: each is
drawn as screenshot.py draws one (a cell is 4 x 8 pixels, its two halves in
the xterm 256-colour palette, scaled up), and since every pixel is a palette
colour, the picture is an indexed PNG with that palette. A frame holds only
the rectangle of cells that changed since the one before; a frame that
changed nothing lengthens the one before. Viewers without APNG show the first
frame, the menu.

Standard library only. Usage:
tools/animation.py [--game build/zephyr_outpost] [--out docs/play.png] [--scale 2]
"""

import argparse
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_facts import (  # noqa: E402
    CELL_H,
    CELL_W,
    FINISH,
    ON_BUTTON,
    POINTER_STEP,
    RIGHT,
    TO_BUTTON,
    UP,
    background_of,
)
from screenshot import PNG_SIGNATURE, chunk, xterm_rgb  # noqa: E402
from zephyr_pty import Game, cells  # noqa: E402

# In the level, from the button to (160, 88): straight above the gun, on the
# line Enemy1 walks down toward the Player.
ABOVE_GUN = (160, 88)
TO_ENEMY1 = (
    RIGHT * ((ABOVE_GUN[0] - ON_BUTTON[0]) // POINTER_STEP)
    + UP * ((ON_BUTTON[1] - ABOVE_GUN[1]) // POINTER_STEP)
)
PRESS_FRAMES = 3  # frames between two arrow presses, so the crosshair is seen moving
HOLD_LAST_MS = 1500  # the last frame stays this long before the picture starts again
COUNTER_ROWS = 3  # the cell rows of "ENEMIES LEFT: 5", above every actor


# ---- Playing ------------------------------------------------------------------


def press_each(game, keys, frames):
    for at in range(0, len(keys), 3):  # every key here is one three-byte arrow
        game.send(keys[at : at + 3])
        wait(game, frames)


def wait(game, frames):
    if not game.wait_frames(game.complete_frames() + frames):
        sys.exit("the game stopped showing frames")


def play(game):
    """Plays the scene and returns its complete frames, oldest first."""
    wait(game, 15)  # the menu
    press_each(game, TO_BUTTON, PRESS_FRAMES)
    wait(game, 10)
    game.send(b"\r")  # start
    wait(game, 6)
    press_each(game, TO_ENEMY1, 2)
    game.send(b"e")  # fire
    wait(game, 30)  # the bullet flies and Enemy1 falls
    game.quit()
    return [f for f in game.frames if f.done is not None]


# ---- Pictures -----------------------------------------------------------------


def indexed_rows(grid, scale, box):
    """The rows of palette indices of the cells in box (left, top, right, bottom)."""
    left, top, right, bottom = box
    rows = []
    for cell_row in grid[top:bottom]:
        for half in (0, 1):
            line = bytearray()
            for pair in cell_row[left:right]:
                line += bytes([pair[half]]) * (CELL_W * scale)
            rows += [bytes(line)] * (CELL_H // 2 * scale)
    return rows


def changed_box(before, after):
    """The smallest rectangle of cells holding every change, or None."""
    changed = [
        (x, y)
        for y, (old, new) in enumerate(zip(before, after))
        for x, (a, b) in enumerate(zip(old, new))
        if a != b
    ]
    if not changed:
        return None
    xs, ys = [x for x, _ in changed], [y for _, y in changed]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def compressed(rows):
    return zlib.compress(b"".join(b"\x00" + row for row in rows), 9)


def apng(frames, scale):
    """frames: (grid, milliseconds shown). An indexed APNG that loops forever."""
    height, width = len(frames[0][0]), len(frames[0][0][0])
    size = width * CELL_W * scale, height * CELL_H * scale
    palette = b"".join(bytes(xterm_rgb(i)) for i in range(256))
    out = [PNG_SIGNATURE, chunk(b"IHDR", struct.pack(">IIBBBBB", *size, 8, 3, 0, 0, 0))]
    out += [chunk(b"acTL", struct.pack(">II", len(frames), 0)), chunk(b"PLTE", palette)]
    sequence = 0
    previous = None
    for grid, ms in frames:
        box = (0, 0, width, height) if previous is None else changed_box(previous, grid)
        left, top, right, bottom = box
        control = struct.pack(
            ">IIIIIHHBB",
            sequence,
            (right - left) * CELL_W * scale,
            (bottom - top) * CELL_H * scale,
            left * CELL_W * scale,
            top * CELL_H * scale,
            max(1, round(ms)),
            1000,
            0,  # nothing is cleared after the frame: the next one draws over it
            0,  # the frame's pixels replace what was there
        )
        out.append(chunk(b"fcTL", control))
        data = compressed(indexed_rows(grid, scale, box))
        if previous is None:
            out.append(chunk(b"IDAT", data))
            sequence += 1
        else:
            out.append(chunk(b"fdAT", struct.pack(">I", sequence + 1) + data))
            sequence += 2
        previous = grid
    out.append(chunk(b"IEND", b""))
    return b"".join(out)


def timed_changes(frames):
    """The frames as (grid, milliseconds shown), a frame that changes nothing
    added to the time of the one before."""
    shown = []
    for frame, following in zip(frames, frames[1:] + [None]):
        grid = cells(frame.data)
        ms = HOLD_LAST_MS if following is None else 1000 * (following.started - frame.started)
        if shown and shown[-1][0] == grid:
            shown[-1][1] += ms
        else:
            shown.append([grid, ms])
    return shown


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "zephyr_outpost"))
    parser.add_argument("--out", default=os.path.join(here, "..", "docs", "play.png"))
    parser.add_argument("--scale", type=int, default=2)
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"no game at {args.game}: build it first, or pass --game")

    with Game(os.path.abspath(args.game)) as game:
        frames = play(game)
    level = [f for f in frames if background_of(FINISH) in f.data]  # seen only in the level
    if not level or level[-1] is not frames[-1]:
        sys.exit("the click on Start did not show the level")
    if cells(level[0].data)[:COUNTER_ROWS] == cells(level[-1].data)[:COUNTER_ROWS]:
        sys.exit("the shot brought no enemy down: the counter still says 5")

    shown = timed_changes(frames)
    picture = apng(shown, args.scale)
    with open(args.out, "wb") as f:
        f.write(picture)
    seconds = sum(ms for _, ms in shown) / 1000
    print(f"{args.out}: {len(frames)} frames, {len(shown)} pictures, {seconds:.1f} s, "
          f"{len(picture) // 1024} KB")


if __name__ == "__main__":
    main()
