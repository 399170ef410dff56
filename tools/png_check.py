#!/usr/bin/env python3
"""Reads a PNG icon as a viewer reads it and says what is wrong with it:
every chunk's CRC, the header of a SIZE x SIZE 8-bit RGBA picture, the image
data inflated to exactly one unfiltered row of RGBA per line, and a picture
on it: the corners clear, the middle opaque. Exit status 0 when all holds.

Standard library only. Usage: tools/png_check.py FILE.png SIZE
"""

import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    """The PNG's chunks by kind, the bodies of repeated kinds joined."""
    if data[:8] != SIGNATURE:
        raise ValueError("no PNG signature")
    at, found = 8, {}
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind.decode(errors='replace')}")
        found[kind] = found.get(kind, b"") + body
        at += 12 + length
    return found


def check(data, size):
    found = chunks(data)
    if b"IEND" not in found:
        raise ValueError("no end")
    if struct.unpack(">IIBBBBB", found[b"IHDR"]) != (size, size, 8, 6, 0, 0, 0):
        raise ValueError(f"not a {size} x {size} 8-bit RGBA picture")
    rows = zlib.decompress(found[b"IDAT"])
    stride = size * 4 + 1
    if len(rows) != size * stride:
        raise ValueError("image data of the wrong length")
    if any(rows[y * stride] != 0 for y in range(size)):
        raise ValueError("a row with a filter")

    def alpha(x, y):
        return rows[y * stride + 1 + x * 4 + 3]

    if any(alpha(x, y) != 0 for x in (0, size - 1) for y in (0, size - 1)):
        raise ValueError("a corner not clear")
    if alpha(size // 2, size // 2) != 255:
        raise ValueError("the middle not opaque")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.rstrip().splitlines()[-1])
    path, size = sys.argv[1], int(sys.argv[2])
    try:
        with open(path, "rb") as f:
            check(f.read(), size)
    except (OSError, ValueError, KeyError, struct.error, zlib.error) as error:
        sys.exit(f"{path}: {error}")


if __name__ == "__main__":
    main()
