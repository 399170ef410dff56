#!/usr/bin/env python3
"""Compares the CPU that builds of the game use on a terminal that keeps up.

Each build runs under an 80 x 31 pseudo-terminal whose output is read as fast
as it comes, showing the menu, for SECONDS seconds a round; the builds take
turns, round after round, so that the machine's load falls on all of them
alike. CPU is the game's time on a processor as /proc/PID/schedstat counts it
(nanoseconds, finer than the clock ticks of /proc/PID/stat).

Usage: tools/cpu.py [--seconds 15] [--rounds 3] GAME [GAME ...]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zephyr_pty import Game  # noqa: E402


def cpu_ns(pid):
    """The time the process has run on a processor, in nanoseconds."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def one_round(game_path, seconds):
    """CPU share in % of one core and frames a second over the window."""
    with Game(game_path) as game:
        if not game.wait_frames(5):
            sys.exit(f"{game_path} shows no frames")
        game.pump(1.0)
        frames0, cpu0 = len(game.frames), cpu_ns(game.pid)
        game.pump(seconds)
        frames1, cpu1 = len(game.frames), cpu_ns(game.pid)
        game.quit()
    return 100.0 * (cpu1 - cpu0) / (seconds * 1e9), (frames1 - frames0) / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("games", nargs="+")
    args = parser.parse_args()
    shares = {path: [] for path in args.games}
    for round_number in range(args.rounds):
        for path in args.games:
            share, fps = one_round(os.path.abspath(path), args.seconds)
            shares[path].append(share)
            print(f"round {round_number + 1}  {path}: {share:.3f} % of one core, {fps:.1f} frames/s")
    for path, values in shares.items():
        mean = sum(values) / len(values)
        listed = ", ".join(f"{v:.3f}" for v in values)
        print(f"{path}: mean {mean:.3f} % of one core ({listed})")


if __name__ == "__main__":
    main()
