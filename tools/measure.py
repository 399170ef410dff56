#!/usr/bin/env python3
"""Measures the built game the way a terminal sees it, under a pseudo-terminal
of the size it needs, and prints the figures:

  - frames per second at steady state on the menu (frames begin with ESC [H),
  - bytes per frame as read from the terminal,
  - CPU use of the game's process (utime + stime) on the menu and in the level,
  - peak memory (VmHWM),
  - key-to-frame latency: from writing an arrow key to the terminal until the
    first frame that shows the moved crosshair has arrived in full (median and
    95th percentile over many presses at random moments of the frame cycle).

Usage: tools/measure.py [--game build/zephyr_outpost] [--seconds 5] [--presses 50]
"""

import argparse
import math
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_facts import LEFT, RIGHT  # noqa: E402
from zephyr_pty import Game  # noqa: E402


def steady_window(game, seconds):
    """Frames begun, bytes per complete frame and CPU share over the window."""
    first = len(game.frames)
    cpu0, t0 = game.cpu_seconds(), time.monotonic()
    game.pump(seconds)
    cpu1, t1 = game.cpu_seconds(), time.monotonic()
    window = [f for f in game.frames[first:] if f.done is not None]
    begun = len(game.frames) - first
    size = sum(len(f.data) for f in window) / len(window) if window else 0
    return begun / (t1 - t0), size, 100.0 * (cpu1 - cpu0) / (t1 - t0)


def key_latency(game, key, timeout=1.0):
    """Milliseconds from the key to the first frame that differs, or None."""
    reference = game.last_complete().data
    first = len(game.frames)
    pressed = time.monotonic()
    game.send(key)
    deadline = pressed + timeout
    while time.monotonic() < deadline:
        game.pump(0.002)
        for frame in game.frames[first:]:
            if frame.done is not None and frame.data != reference:
                return 1000.0 * (frame.done - pressed)
    return None


def percentile(values, share):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "zephyr_outpost"))
    parser.add_argument("--seconds", type=float, default=5.0, help="length of each steady window")
    parser.add_argument("--presses", type=int, default=50, help="key presses for the latency")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"no game at {args.game}: build it first, or pass --game")

    rng = random.Random(20240521)
    with Game(os.path.abspath(args.game)) as game:
        if not game.wait_frames(5):
            sys.exit("the game shows no frames")
        game.pump(1.0)
        fps, frame_bytes, menu_cpu = steady_window(game, args.seconds)

        latencies, missed = [], 0
        for press in range(args.presses):
            game.pump(rng.uniform(0.08, 0.2))
            ms = key_latency(game, RIGHT if press % 2 == 0 else LEFT)
            if ms is None:
                missed += 1
            else:
                latencies.append(ms)

        game.send(game.facts.to_button)
        game.pump(0.3)
        game.send(b"\r")
        game.pump(1.0)
        if not game.facts.shows_level(game.last_complete().data):
            sys.exit("the click on Start did not show the level (no finish block)")
        level_fps, level_bytes, level_cpu = steady_window(game, args.seconds)
        peak_kb = game.status_field("VmHWM")
        status = game.quit()

    print(f"frames per second, menu:       {fps:.1f}   (target 30)")
    print(f"bytes per frame, menu:         {frame_bytes:,.0f}")
    print(f"CPU, menu:                     {menu_cpu:.2f} % of one core   (target under 0.5 %)")
    print(f"frames per second, level:      {level_fps:.1f}")
    print(f"bytes per frame, level:        {level_bytes:,.0f}")
    print(f"CPU, level:                    {level_cpu:.2f} % of one core")
    print(f"peak memory (VmHWM):           {peak_kb:,} kB")
    if latencies:
        print(
            f"key to frame:                  median {percentile(latencies, 0.5):.1f} ms, "
            f"95th percentile {percentile(latencies, 0.95):.1f} ms over {len(latencies)} presses"
            f"   (target 95th percentile within 35 ms)"
        )
    if missed:
        print(f"key presses without a visible effect within 1 s: {missed}")
    print(f"exit status after q:           {status}")


if __name__ == "__main__":
    main()
