#!/usr/bin/env python3
"""Draws the library's two default scroll-bar strips as PNG files.

scroll_v.png (resource 102): 12 x 72, three frames of 4 x 72 side by side:
    0 track, 1 thumb under the mouse, 2 thumb otherwise.
scroll_h.png (resource 101): 22 x 20, four frames of 22 x 5 stacked:
    0 unused (transparent), 1 thumb, 2 thumb under the mouse, 3 thumb dragged.

The scroll bars stretch the middle of each frame and keep 6-pixel caps, so
every shape is a capsule whose rounded ends fit inside those caps.
Usage: make_scroll_images.py OUTPUT_DIR
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def capsule_coverage(px, py, x0, y0, x1, y1, samples=4):
    """Fraction of pixel (px, py) covered by a capsule spanning the box."""
    w, h = x1 - x0, y1 - y0
    radius = min(w, h) / 2.0
    inside = 0
    for sy in range(samples):
        for sx in range(samples):
            x = px + (sx + 0.5) / samples
            y = py + (sy + 0.5) / samples
            if w >= h:  # horizontal capsule
                cx = min(max(x, x0 + radius), x1 - radius)
                cy = y0 + radius
            else:
                cx = x0 + radius
                cy = min(max(y, y0 + radius), y1 - radius)
            if math.hypot(x - cx, y - cy) <= radius:
                inside += 1
    return inside / float(samples * samples)


def blank(width, height):
    return [[(0, 0, 0, 0) for _ in range(width)] for _ in range(height)]


def draw_capsule(pixels, box, colour, alpha):
    x0, y0, x1, y1 = box
    for py in range(int(y0), int(math.ceil(y1))):
        for px in range(int(x0), int(math.ceil(x1))):
            cov = capsule_coverage(px, py, x0, y0, x1, y1)
            if cov > 0:
                pixels[py][px] = colour + (int(round(alpha * cov)),)


def vertical(out):
    w, h = 12, 72
    pixels = blank(w, h)
    # frame 0: a faint track; frames 1 and 2: the thumb, brighter when hovered
    frames = [((0x50, 0x55, 0x60), 110), ((0xC8, 0xCC, 0xD4), 255), ((0x8A, 0x90, 0x9C), 255)]
    for i, (colour, alpha) in enumerate(frames):
        inset = 0.5 if i == 0 else 0.0
        layer = blank(w, h)
        draw_capsule(layer, (i * 4 + inset, 0, i * 4 + 4 - inset, h), colour, alpha)
        for y in range(h):
            for x in range(i * 4, i * 4 + 4):
                pixels[y][x] = layer[y][x]
    png(os.path.join(out, "scroll_v.png"), w, h, pixels)


def horizontal(out):
    w, h = 22, 20
    pixels = blank(w, h)
    frames = [None, (0xE8, 0xB4, 0x20), (0xFF, 0xD0, 0x40), (0xC8, 0x90, 0x10)]
    for i, colour in enumerate(frames):
        if colour is None:
            continue
        layer = blank(w, h)
        draw_capsule(layer, (0, i * 5, w, i * 5 + 5), colour, 255)
        for y in range(i * 5, i * 5 + 5):
            pixels[y] = layer[y]
    png(os.path.join(out, "scroll_h.png"), w, h, pixels)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(target, exist_ok=True)
    vertical(target)
    horizontal(target)
