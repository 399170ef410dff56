#!/usr/bin/env python3
"""Measures the game's pace behind terminals of different speeds: for each
reader rate, the frames per second that reach the terminal whole and the
updates per second of the world, in the level.

The world's pace is read off the level itself. The enemies step one pixel an
update, so the level starts over (an enemy touches the player, who stands
still) every same number of updates. With a reader that keeps up every update
is shown, and the frames from one start of the level to the next count the
updates of a round; behind a slower reader, that count over the time a round
takes is the world's updates per second.

With --resize-every MS the game gets a SIGWINCH every MS milliseconds while
it is measured, as a window whose corner is being dragged sends them.

Usage: tools/pace.py [--game build/zephyr_outpost] [--seconds 9] [--resize-every MS] [RATE ...]
RATE is bytes a second, or 0 for a reader that keeps up (default: 0 500000 125000).
"""

import argparse
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zephyr_pty import Game, cells  # noqa: E402

# Enemy1 comes straight down onto the player in cell columns 40..45; above
# the player (cell row 15) nothing else enters those columns.
ENEMY1_COLUMNS = range(40, 46)
ABOVE_PLAYER = range(2, 15)


def enemy1_top(facts, frame):
    """The first half-row (two per cell row) above the player in Enemy1's
    columns that shows anything but background, or None."""
    rows = cells(facts, frame.data)
    for row in ABOVE_PLAYER:
        for half in (0, 1):
            if any(rows[row][col][half] != facts.background for col in ENEMY1_COLUMNS):
                return 2 * row + half
    return None


def restarts(facts, frames):
    """Indices of the frames in which the level has just started over: Enemy1
    is back at least 16 pixels higher than in the frame before."""
    found, last = [], None
    for i, frame in enumerate(frames):
        top = enemy1_top(facts, frame)
        if top is not None and last is not None and top <= last - 4:
            found.append(i)
        last = top if top is not None else last
    return found


def resize_storm(pid, every_ms, stop):
    """Sends SIGWINCH to pid every every_ms milliseconds until stop is set."""
    while not stop.wait(every_ms / 1000.0):
        try:
            os.kill(pid, signal.SIGWINCH)
        except ProcessLookupError:
            return


def measure(game_path, rate, seconds, resize_every_ms=0):
    with Game(game_path, rate=rate or None) as game:
        if not game.wait_frames(3, timeout=10):
            sys.exit("the game shows no frames")
        game.send(game.facts.to_button)
        game.pump(0.5)
        game.send(b"\r")
        game.pump(1.5)
        if not game.facts.shows_level(game.last_complete().data):
            sys.exit("the click on Start did not show the level")
        stop = threading.Event()
        storm = threading.Thread(target=resize_storm, args=(game.pid, resize_every_ms, stop))
        if resize_every_ms > 0:
            storm.start()
        first = len(game.frames)
        game.pump(seconds)
        frames = [f for f in game.frames[first:] if f.done is not None]
        stop.set()
        if resize_every_ms > 0:
            storm.join()
        status = game.quit()
    starts = restarts(game.facts, frames)
    fps = len(frames) / seconds
    rounds = [frames[b].done - frames[a].done for a, b in zip(starts, starts[1:])]
    per_round = [b - a for a, b in zip(starts, starts[1:])]
    period = sum(rounds) / len(rounds) if rounds else None
    return fps, period, per_round, status


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "zephyr_outpost"))
    parser.add_argument("--seconds", type=float, default=9.0)
    parser.add_argument("--resize-every", type=float, default=0, metavar="MS",
                        help="send a SIGWINCH every MS milliseconds while measuring")
    parser.add_argument("rates", nargs="*", type=int, default=[0, 500000, 125000])
    args = parser.parse_args()
    game_path = os.path.abspath(args.game)
    updates_per_round = None
    for rate in args.rates:
        fps, period, per_round, status = measure(game_path, rate, args.seconds, args.resize_every)
        if rate == 0 and per_round:
            updates_per_round = max(per_round)
        name = "keeps up" if rate == 0 else f"{rate / 1000:g} KB/s"
        line = f"reader {name:>10}: {fps:5.1f} frames/s received"
        if period:
            line += f", level starts over every {period:.2f} s"
            if updates_per_round:
                line += f", world {updates_per_round / period:5.1f} updates/s"
        else:
            line += ", the level never started over twice"
        print(line + f"   (frames per round {per_round}, exit status {status})")


if __name__ == "__main__":
    main()
