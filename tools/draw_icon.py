#!/usr/bin/env python3
"""Draws the program's icon and writes it as a Windows .ico file (16 to 256 pixels).

A ringed planet over the rows of a table on a night-blue tile. Every shape is a signed distance
function; a pixel's cover is worked out from its distance to the edge, so every size is drawn
sharp from the same description. Only the standard library; the same bytes on every run.

  draw_icon.py OUTPUT.ico [--png SIZE OUTPUT.png]

The sizes up to 128 are 32-bit bitmaps with alpha, 256 is a PNG, as Windows expects them.
"""

import math
import struct
import sys
import zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 128, 256]


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def rounded_box(px, py, cx, cy, hx, hy, r):
    """Distance to a rectangle of centre (cx, cy), half sizes hx, hy, corner radius r."""
    qx = abs(px - cx) - hx + r
    qy = abs(py - cy) - hy + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


# The planet and its ring: the ring lies in a plane tilted towards the viewer, drawn as an
# annulus in coordinates turned by TILT and stretched by SQUASH across.
PLANET = (0.37, 0.35, 0.19)
TILT = math.radians(-22)
SQUASH = 3.2
RING = (0.265, 0.335)


def ring_coordinates(px, py):
    dx, dy = px - PLANET[0], py - PLANET[1]
    u = dx * math.cos(TILT) - dy * math.sin(TILT)
    v = dx * math.sin(TILT) + dy * math.cos(TILT)
    return u, v * SQUASH


def ring_distance(px, py):
    u, v = ring_coordinates(px, py)
    radius = math.hypot(u, v)
    inner, outer = RING
    # The stretch makes distances across the ring too large; divide by it where it dominates.
    scale = 1.0 + (SQUASH - 1.0) * (v * v) / (u * u + v * v + 1e-12)
    return max(inner - radius, radius - outer) / scale


# Table rows: three bars, cut into columns by small gaps, below the planet.
ROWS = [0.655, 0.755, 0.855]
COLUMNS = [(0.17, 0.38), (0.44, 0.62), (0.68, 0.83)]
ROW_HALF = 0.030


def table_distance(px, py):
    best = 1e9
    for y in ROWS:
        for x0, x1 in COLUMNS:
            best = min(best, rounded_box(px, py, (x0 + x1) / 2, y, (x1 - x0) / 2, ROW_HALF, ROW_HALF))
    return best


STARS = [(0.78, 0.20, 0.018), (0.86, 0.38, 0.012), (0.66, 0.12, 0.010), (0.16, 0.12, 0.010)]


def over(dst, src, cover):
    """Lays colour src (r, g, b) with cover in [0, 1] over dst (r, g, b, a)."""
    if cover <= 0:
        return dst
    r, g, b, a = dst
    out_a = cover + a * (1 - cover)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, d: (s * cover + d * a * (1 - cover)) / out_a
    return (mix(src[0], r), mix(src[1], g), mix(src[2], b), out_a)


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def pixel(x, y, size):
    """The colour (r, g, b, a in 0..1) of pixel (x, y) of an icon of `size` pixels."""
    px, py = (x + 0.5) / size, (y + 0.5) / size
    edge = 1.0 / size  # one pixel, in icon units
    cover = lambda d: clamp(0.5 - d / edge)
    colour = (0.0, 0.0, 0.0, 0.0)

    tile = rounded_box(px, py, 0.5, 0.5, 0.47, 0.47, 0.17)
    colour = over(colour, lerp((0.13, 0.25, 0.47), (0.04, 0.09, 0.22), clamp(py)), cover(tile))
    if size >= 32:
        for sx, sy, sr in STARS:
            colour = over(colour, (0.92, 0.94, 1.0), cover(circle(px, py, sx, sy, sr)))

    gold = (0.98, 0.76, 0.25)
    ring_colour = (0.93, 0.85, 0.62)
    u, v = ring_coordinates(px, py)
    ring = ring_distance(px, py)
    if v < 0:  # the half of the ring behind the planet
        colour = over(colour, ring_colour, cover(ring))
    planet = circle(px, py, *PLANET)
    light = clamp(1.0 - math.hypot(px - (PLANET[0] - 0.08), py - (PLANET[1] - 0.08)) / 0.32)
    colour = over(colour, lerp((0.85, 0.52, 0.12), gold, light), cover(planet))
    if v >= 0:  # the half in front of it
        colour = over(colour, ring_colour, cover(ring))

    colour = over(colour, (0.95, 0.97, 1.0), cover(table_distance(px, py)))
    # Nothing outside the tile.
    return colour[:3] + (colour[3] * cover(tile),)


def rgba_rows(size):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            row += bytes(round(clamp(c) * 255) for c in (r, g, b, a))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(size, rows):
    """A 32-bit bitmap with alpha as an icon holds it: bottom-up BGRA rows, then an AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    return header + bytes(pixels) + bytes(mask_row * size)


def ico(images):
    """images: [(size, bytes)] -> the bytes of an .ico file."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main(argv):
    if len(argv) not in (2, 5) or (len(argv) == 5 and argv[2] != "--png"):
        print(__doc__.strip().split("\n\n")[2], file=sys.stderr)
        return 2
    images = []
    for size in SIZES:
        rows = rgba_rows(size)
        images.append((size, png(size, rows) if size >= 256 else dib(size, rows)))
    with open(argv[1], "wb") as f:
        f.write(ico(images))
    if len(argv) == 5:
        size = int(argv[3])
        with open(argv[4], "wb") as f:
            f.write(png(size, rgba_rows(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
