"""Runs the built game under an 80 x 31 pseudo-terminal and splits what it
writes into frames. The tools that play the built game (measure.py, pace.py,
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
from game_facts import CELL_ROWS, COLS, HOME, ROWS  # noqa: E402


class Frame:
    """One frame: the bytes from its cursor-home to the next, when its first
    byte arrived and when its last row did (None while it is incomplete)."""

    def __init__(self, started):
        self.started = started
        self.done = None
        self.data = bytearray()


class Game:
    """The game under a pseudo-terminal. With a rate, the reader takes at most
    that many bytes a second, as a terminal behind a slow link does."""

    BURST = 16384  # the most a paced reader takes at once after a pause

    def __init__(self, path, rate=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execv(path, [path])
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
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
        self._pending = b""
        while data:
            at = data.find(HOME)
            if at < 0:
                keep = 2 if data.endswith(b"\x1b[") else 1 if data.endswith(b"\x1b") else 0
                self._append(data[: len(data) - keep], now)
                self._pending = data[len(data) - keep :]
                return
            self._append(data[:at], now)
            self.frames.append(Frame(now))
            self.frames[-1].data += HOME
            data = data[at + len(HOME) :]

    def _append(self, data, now):
        if not self.frames or not data:
            return
        frame = self.frames[-1]
        frame.data += data
        if frame.done is None and frame.data.count(b"\n") >= CELL_ROWS:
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


def cells(frame_bytes):
    """The 30 x 80 cells of one frame of the game, as (upper, lower) palette
    indices, read from its own escape sequences."""
    rows, row = [], []
    fg = bg = 16
    data = bytes(frame_bytes)
    i = 0
    while i < len(data) and len(rows) < CELL_ROWS:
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
            rows.append(row[:COLS])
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
