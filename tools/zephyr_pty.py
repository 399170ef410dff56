"""Runs the built game under a pseudo-terminal of the size it needs and
splits what it writes into frames. The tools that play the built game (measure.py, pace.py,
cpu.py, screenshot.py, animation.py, exit_time.py) all run it through this;
standard library only."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_facts import facts_of  # noqa: E402


class Frame:
    """One frame: the bytes from its cursor-home to the next, when its first
    byte arrived and when its last row did (None while it is incomplete)."""

    def __init__(self, started):
        self.started = started
        self.done = None
        self.data = bytearray()


class Game:
    """The game under a pseudo-terminal, its facts (game_facts.Facts) at
    hand. With a rate, the reader takes at most that many bytes a second, as
    a terminal behind a slow link does. The facts are read before the game
    starts; a program without them (the floor of cpu.py) is given the
    game's."""

    BURST = 16384  # the most a paced reader takes at once after a pause

    def __init__(self, path, rate=None, facts=None):
        self.facts = facts or facts_of(path)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execv(path, [path])
            finally:
                os._exit(127)
        window = struct.pack("HHHH", self.facts.window_lines, self.facts.window_columns, 0, 0)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, window)
        self.frames = []
        self.status = None
        self._pending = b""  # bytes before the first cursor-home, or a split one
        self.rate = rate
        self._allowance = 0.0
        self._paced_at = time.monotonic()

    # ---- Reading ------------------------------------------------------------

    def pump(self, seconds):
        """Reads for the given time (at least one look)."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            size = self._paced_size()
            if size == 0:
                time.sleep(max(0.0, min(left, 0.002)))
            else:
                ready, _, _ = select.select([self.fd], [], [], max(0.0, left))
                if ready:
                    self._read(size)
            if left <= 0 or self.status is not None:
                return

    def _paced_size(self):
        """How much the next read may take: what the rate allows by now."""
        if self.rate is None:
            return 65536
        now = time.monotonic()
        self._allowance = min(self.BURST, self._allowance + self.rate * (now - self._paced_at))
        self._paced_at = now
        return int(self._allowance) if self._allowance >= 1024 else 0

    def wait_frames(self, count, timeout=5.0):
        deadline = time.monotonic() + timeout
        while self.complete_frames() < count and time.monotonic() < deadline:
            self.pump(0.01)
        return self.complete_frames() >= count

    def complete_frames(self):
        return sum(1 for f in self.frames if f.done is not None)

    def last_complete(self):
        for frame in reversed(self.frames):
            if frame.done is not None:
                return frame
        return None

    def _read(self, size=65536):
        try:
            chunk = os.read(self.fd, size)
        except OSError:
            chunk = b""
        now = time.monotonic()
        if self.rate is not None:
            self._allowance -= len(chunk)
        if not chunk:
            self._reap(block=True)
            return
        data = self._pending + chunk
        home = self.facts.home
        self._pending = b""
        while data:
            at = data.find(home)
            if at < 0:
                # A frame's start cut in two waits for its rest.
                keep = next((k for k in range(len(home) - 1, 0, -1) if data.endswith(home[:k])), 0)
                self._append(data[: len(data) - keep], now)
                self._pending = data[len(data) - keep :]
                return
            self._append(data[:at], now)
            self.frames.append(Frame(now))
            self.frames[-1].data += home
            data = data[at + len(home) :]

    def _append(self, data, now):
        if not self.frames or not data:
            return
        frame = self.frames[-1]
        frame.data += data
        if frame.done is None and frame.data.count(b"\n") >= self.facts.cell_rows:
            frame.done = now

    # ---- Writing and the process --------------------------------------------

    def send(self, data):
        os.write(self.fd, data)

    def cpu_seconds(self):
        """User plus system time the game has used so far."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def status_field(self, name):
        """A line of /proc/<pid>/status, such as VmHWM, in kB."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
        return None

    def quit(self, keys=b"q", timeout=5.0, step=0.02):
        """Types the keys and waits for the game to end, looking every step
        seconds; its exit status."""
        self.send(keys)
        deadline = time.monotonic() + timeout
        while self.status is None and time.monotonic() < deadline:
            self.pump(step)
            self._reap(block=False)
        return self.status

    def close(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            self._reap(block=True)
        os.close(self.fd)

    def _reap(self, block):
        if self.status is not None:
            return
        pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
        if pid == self.pid:
            self.status = os.waitstatus_to_exitcode(status)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---- Frames as cells -------------------------------------------------------------


def cells(facts, frame_bytes):
    """The grid of cells of one frame of the game, row by row, as (upper,
    lower) palette indices, read from its own escape sequences."""
    rows, row = [], []
    fg = bg = 16
    data = bytes(frame_bytes)
    i = 0
    while i < len(data) and len(rows) < facts.cell_rows:
        c = data[i]
        if c == 0x1B and data[i + 1 : i + 2] == b"[":
            end = i + 2
            while end < len(data) and not (0x40 <= data[end] <= 0x7E):
                end += 1
            if end < len(data) and data[end : end + 1] == b"m":
                fg, bg = _sgr(data[i + 2 : end].decode(), fg, bg)
            i = end + 1
        elif data.startswith("\u2580".encode(), i):
            row.append((fg, bg))
            i += 3
        elif c == 0x20:
            row.append((bg, bg))
            i += 1
        elif c == 0x0A:
            rows.append(row[: facts.columns])
            row = []
            i += 1
        else:
            i += 1
    return rows


def _sgr(body, fg, bg):
    params = [int(p) if p else 0 for p in body.split(";")]
    i = 0
    while i < len(params):
        if params[i] in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
            if params[i] == 38:
                fg = params[i + 2]
            else:
                bg = params[i + 2]
            i += 3
        else:
            i += 1
    return fg, bg
