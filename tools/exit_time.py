#!/usr/bin/env python3
"""Times how long the built game takes to end after a quitting key, as a
player waits for the shell to come back: from writing the key to the
pseudo-terminal until the game's process has exited. Each run starts a fresh
game under a pseudo-terminal of its size, lets it draw a few frames, types the
key at a random moment of the frame cycle, and reads the game's output
meanwhile. Prints the median and the slowest run for each key.

Usage: tools/exit_time.py [--game build/zephyr_outpost] [--runs 20]
"""

import argparse
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zephyr_pty import Game  # noqa: E402

KEYS = {"q": b"q", "lone Escape": b"\x1b"}


def exit_ms(path, key, rng):
    """Milliseconds from the key to the game's exit, and its exit status."""
    with Game(path) as game:
        if not game.wait_frames(3):
            sys.exit("the game shows no frames")
        game.pump(rng.uniform(0.0, 0.033))
        typed = time.monotonic()
        status = game.quit(key, step=0.001)
        return 1000.0 * (time.monotonic() - typed), status


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "zephyr_outpost"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    path = os.path.abspath(args.game)
    if not os.access(path, os.X_OK):
        sys.exit(f"no game at {path}: build it first, or pass --game")
    rng = random.Random(20261221)
    for name, key in KEYS.items():
        runs = [exit_ms(path, key, rng) for _ in range(args.runs)]
        times = [ms for ms, _ in runs]
        statuses = sorted({status for _, status in runs})
        print(
            f"exit after {name + ':':13} median {statistics.median(times):6.1f} ms, "
            f"slowest {max(times):6.1f} ms over {len(times)} runs, exit status {statuses}"
        )


if __name__ == "__main__":
    main()
