#!/usr/bin/env python3
"""Write res/QAXORB600.ico, res/sortdown.bmp and res/sortup.bmp.

Standard library only; the output is byte-for-byte reproducible.
"""
import math
import os
import struct

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

# Classic 16-colour palette as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
FACE, SHADOW, HILITE = 7, 8, 15
SORT_SIZE = 14


def sort_arrow(apex_down):
    """Rows (top first) of palette indices for a hollow, sunken triangle."""
    px = [[FACE] * SORT_SIZE for _ in range(SORT_SIZE)]
    top, height = 3, 8
    for r in range(height):
        # Narrow by one pixel on each side every two rows: apex is 2 px wide.
        left, right = 3 + r // 2, 10 - r // 2
        y = top + r if apex_down else top + height - 1 - r
        if r == 0:
            # The flat side: faces up (dark) on the down arrow, down (white) on the up arrow.
            for x in range(left, right + 1):
                px[y][x] = SHADOW if apex_down else HILITE
        else:
            px[y][left] = SHADOW
            px[y][right] = HILITE
    return px


def bmp_4bpp(rows):
    h, w = len(rows), len(rows[0])
    stride = ((w * 4 + 31) // 32) * 4
    data = b""
    for row in reversed(rows):  # bottom-up
        padded = row + [0] * (w % 2)
        line = bytes(a << 4 | b for a, b in zip(padded[0::2], padded[1::2]))
        data += line.ljust(stride, b"\0")
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 0, 0, 16, 0)
    offset = 14 + len(info) + len(pal)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + pal + data


CLEAR, TILE, AXIS, WAVE = (0, 0, 0, 0), (30, 90, 170, 255), (150, 185, 235, 255), (255, 255, 255, 255)


def icon_layer(n, size):
    """n x n supersampled RGBA grid: a damped white wave on a rounded blue tile."""
    m, rad = 0.06, 0.2  # margin and corner radius, as fractions of the side
    grid = []
    for y in range(n):
        v = (y + 0.5) / n
        row = []
        for x in range(n):
            u = (x + 0.5) / n
            dx = max(abs(u - 0.5) - (0.5 - m - rad), 0.0)
            dy = max(abs(v - 0.5) - (0.5 - m - rad), 0.0)
            if dx * dx + dy * dy > rad * rad:
                row.append(CLEAR)
            elif abs(v - 0.5) < 0.025 and 0.15 < u < 0.85:
                row.append(AXIS)
            else:
                row.append(TILE)
        grid.append(row)
    # Stamp discs along the wave; at 16 px keep it at least ~1.4 px wide.
    r = max(0.04, 0.7 / size) * n
    for i in range(601):
        t = i / 600
        cx = (0.15 + 0.7 * t) * n
        cy = (0.5 - 0.26 * math.exp(-1.6 * t) * math.sin(5 * math.pi * t)) * n
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    grid[y][x] = WAVE
    return grid


def icon_image(size, ss=4):
    """32-bit DIB (BITMAPINFOHEADER, XOR then AND mask) for one icon entry."""
    hi = icon_layer(size * ss, size)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cells = [hi[y * ss + j][x * ss + i] for j in range(ss) for i in range(ss)]
            alpha = sum(c[3] for c in cells)
            rgb = [round(sum(c[k] * c[3] for c in cells) / alpha) if alpha else 0 for k in range(3)]
            row.append((*rgb, round(alpha / len(cells))))
        rows.append(row)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (mask_stride * 8 - 1 - x)
        mask += bits.to_bytes(mask_stride, "big")
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def ico(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b"".join(images)


def main():
    outputs = {
        "QAXORB600.ico": ico([16, 32, 48]),
        "sortdown.bmp": bmp_4bpp(sort_arrow(apex_down=True)),
        "sortup.bmp": bmp_4bpp(sort_arrow(apex_down=False)),
    }
    for name, blob in outputs.items():
        with open(os.path.join(RES, name), "wb") as f:
            f.write(blob)


if __name__ == "__main__":
    main()
