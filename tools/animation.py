#!/usr/bin/env python3
"""Makes docs/play.png, a few seconds of play as an animated PNG (APNG), from
real frames of the built game.

The game is started under a pseudo-terminal of its size and played: the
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
from game_facts import RIGHT, UP  # noqa: E402
from screenshot import PNG_SIGNATURE, chunk, xterm_rgb  # noqa: E402
from zephyr_pty import Game, cells  # noqa: E402

# In the level, from the button to (160, 88): straight above the gun, on the
# line Enemy1 walks down toward the Player.
ABOVE_GUN = (160, 88)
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


def to_enemy1(facts):
    """The arrows from the start button to ABOVE_GUN."""
    x, y = facts.on_button
    step = facts.pointer_step
    return RIGHT * ((ABOVE_GUN[0] - x) // step) + UP * ((y - ABOVE_GUN[1]) // step)


def play(game):
    """Plays the scene and returns its complete frames, oldest first."""
    wait(game, 15)  # the menu
    press_each(game, game.facts.to_button, PRESS_FRAMES)
    wait(game, 10)
    game.send(b"\r")  # start
    wait(game, 6)
    press_each(game, to_enemy1(game.facts), 2)
    game.send(b"e")  # fire
    wait(game, 30)  # the bullet flies and Enemy1 falls
    game.quit()
    return [f for f in game.frames if f.done is not None]


# ---- Pictures -----------------------------------------------------------------


def indexed_rows(facts, grid, scale, box):
    """The rows of palette indices of the cells in box (left, top, right, bottom)."""
    left, top, right, bottom = box
    rows = []
    for cell_row in grid[top:bottom]:
        for half in (0, 1):
            line = bytearray()
            for pair in cell_row[left:right]:
                line += bytes([pair[half]]) * (facts.cell_w * scale)
            rows += [bytes(line)] * (facts.cell_h // 2 * scale)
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


def apng(facts, frames, scale):
    """frames: (grid, milliseconds shown). An indexed APNG that loops forever."""
    cell_w, cell_h = facts.cell_w * scale, facts.cell_h * scale
    height, width = len(frames[0][0]), len(frames[0][0][0])
    size = width * cell_w, height * cell_h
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
            (right - left) * cell_w,
            (bottom - top) * cell_h,
            left * cell_w,
            top * cell_h,
            max(1, round(ms)),
            1000,
            0,  # nothing is cleared after the frame: the next one draws over it
            0,  # the frame's pixels replace what was there
        )
        out.append(chunk(b"fcTL", control))
        data = compressed(indexed_rows(facts, grid, scale, box))
        if previous is None:
            out.append(chunk(b"IDAT", data))
            sequence += 1
        else:
            out.append(chunk(b"fdAT", struct.pack(">I", sequence + 1) + data))
            sequence += 2
        previous = grid
    out.append(chunk(b"IEND", b""))
    return b"".join(out)


def timed_changes(facts, frames):
    """The frames as (grid, milliseconds shown), a frame that changes nothing
    added to the time of the one before."""
    shown = []
    for frame, following in zip(frames, frames[1:] + [None]):
        grid = cells(facts, frame.data)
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
    facts = game.facts
    level = [f for f in frames if facts.shows_level(f.data)]
    if not level or level[-1] is not frames[-1]:
        sys.exit("the click on Start did not show the level")
    if cells(facts, level[0].data)[:COUNTER_ROWS] == cells(facts, level[-1].data)[:COUNTER_ROWS]:
        sys.exit("the shot brought no enemy down: the counter still says 5")

    shown = timed_changes(facts, frames)
    picture = apng(facts, shown, args.scale)
    with open(args.out, "wb") as f:
        f.write(picture)
    seconds = sum(ms for _, ms in shown) / 1000
    print(f"{args.out}: {len(frames)} frames, {len(shown)} pictures, {seconds:.1f} s, "
          f"{len(picture) // 1024} KB")


if __name__ == "__main__":
    main()
