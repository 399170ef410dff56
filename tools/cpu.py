#!/usr/bin/env python3
"""The game's CPU use on the menu at rest, as a ratio to the floor: a plain
writer of the same frame into the same kind of pseudo-terminal at the same
pace (tools/frame_writer.c), which pays the kernel's part of every frame
and nothing else. Each build and the floor run in turn, the order turned
each round, so that the load of the machine falls on all of them alike.

Usage: tools/cpu.py GAME [GAME ...] [--seconds 15] [--rounds 3]
Prints each run's CPU share (its time on a CPU over the window, from
/proc/PID/schedstat in nanoseconds, user and kernel alike, % of one core)
and, per game, its ratios to the floor of the same round and their spread.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_facts import facts_of  # noqa: E402
from zephyr_pty import Game  # noqa: E402

WARM_UP = 1.0  # seconds before the window: the menu's texts shown, the screen cleared


def menu_frame(game_path):
    """The bytes of one complete menu frame at rest, as the terminal reads it."""
    with Game(game_path) as game:
        if not game.wait_frames(5):
            sys.exit(f"{game_path} shows no frames")
        game.pump(0.5)
        frame = bytes(game.last_complete().data)
        game.quit()
    return frame


def build_floor(frame, folder):
    frame_file = os.path.join(folder, "frame")
    with open(frame_file, "wb") as out:
        out.write(frame)
    floor = os.path.join(folder, "frame_writer")
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame_writer.c")
    subprocess.run(["cc", "-O2", f'-DFRAME_FILE="{frame_file}"', source, "-o", floor], check=True)
    return floor


def cpu_ns(pid):
    """Nanoseconds the process has run on a CPU so far (user and kernel)."""
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0])


def cpu_share(path, seconds, facts):
    """% of one core the program used over the window, on the menu at rest."""
    with Game(path, facts=facts) as program:
        program.pump(WARM_UP)
        cpu0, t0 = cpu_ns(program.pid), time.monotonic()
        program.pump(seconds)
        cpu, elapsed = cpu_ns(program.pid) - cpu0, time.monotonic() - t0
        program.frames.clear()
    return 100.0 * cpu / 1e9 / elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("games", nargs="+", help="built games to measure")
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    games = [os.path.abspath(g) for g in args.games]

    with tempfile.TemporaryDirectory() as folder:
        frames = {menu_frame(g) for g in games}
        if len(frames) != 1:
            sys.exit("the games' menu frames differ: no common floor")
        floor = build_floor(frames.pop(), folder)
        runs = ["floor"] + games
        shares = {run: [] for run in runs}
        for r in range(args.rounds):
            order = runs[r % len(runs):] + runs[: r % len(runs)]
            for run in order:
                program = floor if run == "floor" else run
                share = cpu_share(program, args.seconds, facts_of(games[0]))
                shares[run].append(share)
                print(f"round {r + 1}: {run}: {share:.3f} % of one core", flush=True)

    for game in games:
        ratios = [s / f for s, f in zip(shares[game], shares["floor"])]
        print(f"{game}: {', '.join(f'{x:.2f}' for x in ratios)} x the floor "
              f"(spread {min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main()
