#!/usr/bin/env python3
"""Makes the pictures in docs/ from real frames of the built game.

The game is started under a pseudo-terminal of the size it needs and played a little;
a frame it wrote is turned into a PNG the way a terminal shows it: every cell
4 x 8 pixels, its upper half in the half block's foreground colour and its
lower half in the background colour, both from the xterm 256-colour palette,
then scaled up.

Usage: tools/screenshot.py [--game build/zephyr_outpost] [--out docs] [--scale 2]
writes menu.png (the first screen) and level.png (the level in play).
"""

import argparse
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zephyr_pty import Game, cells  # noqa: E402


BASIC = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0),
    (0, 0, 238), (205, 0, 205), (0, 205, 205), (229, 229, 229),
    (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]  # fmt: skip
LEVELS = [0, 95, 135, 175, 215, 255]


def xterm_rgb(index):
    if index < 16:
        return BASIC[index]
    if index < 232:
        i = index - 16
        return LEVELS[i // 36], LEVELS[i // 6 % 6], LEVELS[i % 6]
    grey = 8 + 10 * (index - 232)
    return grey, grey, grey


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    """One PNG chunk: length, kind, data and the CRC of kind and data."""
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, rows):
    """A truecolour PNG from rows of bytes r, g, b, r, g, b, ..."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (
        PNG_SIGNATURE
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def picture(facts, frame_bytes, scale):
    grid = cells(facts, frame_bytes)
    rows = []
    for cell_row in grid:
        for half in (0, 1):
            line = bytearray()
            for upper, lower in cell_row:
                line += bytes(xterm_rgb(lower if half else upper)) * (facts.cell_w * scale)
            rows += [line] * (facts.cell_h // 2 * scale)
    width = len(grid[0]) * facts.cell_w * scale
    return png(width, len(rows), rows)


def frame_after(game, frames):
    """The last complete frame once the given number more have come."""
    if not game.wait_frames(game.complete_frames() + frames):
        sys.exit("the game stopped showing frames")
    return game.last_complete().data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "zephyr_outpost"))
    parser.add_argument("--out", default=os.path.join(here, "..", "docs"))
    parser.add_argument("--scale", type=int, default=2)
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"no game at {args.game}: build it first, or pass --game")

    with Game(os.path.abspath(args.game)) as game:
        menu = frame_after(game, 10)
        game.send(game.facts.to_button)
        frame_after(game, 5)
        game.send(b"\r")  # start
        frame_after(game, 30)  # the enemies close in
        game.send(b"e")  # fire toward the crosshair
        level = frame_after(game, 5)
        game.quit()
    if not game.facts.shows_level(level):
        sys.exit("the click on Start did not show the level")

    os.makedirs(args.out, exist_ok=True)
    for name, frame in (("menu.png", menu), ("level.png", level)):
        path = os.path.join(args.out, name)
        with open(path, "wb") as f:
            f.write(picture(game.facts, frame, args.scale))
        print(path)


if __name__ == "__main__":
    main()
