#!/usr/bin/env python3
"""Writes the main window's own sounds, button glyphs and program icon.

Run once after changing a drawing or a sound; the outputs are committed:
  resources/sounds/{warning,error,ok}.wav   16-bit stereo PCM
  resources/glyphs/{calc,check}.png         32x16: enabled image, then disabled image
  resources/icons/tessalune.png             32x32 program icon
  resources/icons/tessalune-128.png         the same drawing at 128x128, for desktop menus
Only the standard library is used, so the files can be rebuilt anywhere.
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


# --- sounds -----------------------------------------------------------------

def write_wave(path, rate, seconds, notes):
    """notes: (start s, length s, frequency Hz, gain) tuples mixed into one stereo track."""
    frames = int(round(rate * seconds))
    left = [0.0] * frames
    right = [0.0] * frames
    for start, length, freq, gain in notes:
        first = int(start * rate)
        count = min(int(length * rate), frames - first)
        for i in range(count):
            t = i / rate
            attack = min(1.0, t / 0.01)
            decay = math.exp(-3.5 * t / length)
            tone = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
            value = gain * attack * decay * tone
            # A slight stereo spread keeps the chime from sounding flat.
            left[first + i] += value * 0.95
            right[first + i] += value * 1.0
    fade = int(0.02 * rate)
    for i in range(fade):
        k = i / fade
        left[frames - 1 - i] *= k
        right[frames - 1 - i] *= k
    data = bytearray()
    for a, b in zip(left, right):
        data += struct.pack("<hh", clamp16(a), clamp16(b))
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def clamp16(value):
    return max(-32767, min(32767, int(value * 20000)))


def make_sounds():
    folder = os.path.join(ROOT, "sounds")
    # warning: two falling tones, 44100 Hz, 2.0 s
    write_wave(os.path.join(folder, "warning.wav"), 44100, 2.0,
               [(0.0, 0.9, 880.0, 0.6), (0.45, 1.5, 659.25, 0.6)])
    # error: two short low pulses, 48000 Hz, 1.31 s
    write_wave(os.path.join(folder, "error.wav"), 48000, 1.31,
               [(0.0, 0.45, 220.0, 0.8), (0.5, 0.8, 196.0, 0.8)])
    # ok: a rising triad, 44100 Hz, 1.62 s
    write_wave(os.path.join(folder, "ok.wav"), 44100, 1.62,
               [(0.0, 0.6, 523.25, 0.5), (0.15, 0.7, 659.25, 0.5), (0.3, 1.3, 783.99, 0.5)])


# --- images -----------------------------------------------------------------

def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def render(size, paint, samples=4):
    """paint(x, y) gives an (r, g, b, a) colour at a point; supersampled for smooth edges."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = paint(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                row.append((int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]),
                            int(round(alpha * 255))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def disabled(rows):
    """Grey, lighter and fainter: the look of a command that cannot run."""
    out = []
    for row in rows:
        new = []
        for r, g, b, a in row:
            grey = int(0.3 * r + 0.59 * g + 0.11 * b)
            grey = int(grey + (255 - grey) * 0.45)
            new.append((grey, grey, grey, int(a * 0.6)))
        out.append(new)
    return out


def side_by_side(first, second):
    return [a + b for a, b in zip(first, second)]


TRANSPARENT = (0, 0, 0, 0.0)


def rounded_box(x, y, x0, y0, x1, y1, radius):
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and x0 <= x <= x1 and y0 <= y <= y1


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def calc_glyph(x, y):
    if not rounded_box(x, y, 2.5, 0.5, 13.5, 15.5, 1.5):
        return TRANSPARENT
    if 4.0 <= x <= 12.0 and 2.0 <= y <= 5.5:
        return (214, 240, 226, 1.0)  # display
    for row in range(3):
        for col in range(3):
            kx0, ky0 = 4.0 + col * 2.9, 7.2 + row * 2.8
            if kx0 <= x <= kx0 + 2.1 and ky0 <= y <= ky0 + 2.0:
                return (255, 255, 255, 1.0) if (row, col) != (2, 2) else (240, 150, 60, 1.0)
    return (36, 92, 110, 1.0)  # body


def check_glyph(x, y):
    d = min(segment_distance(x, y, 2.5, 8.5, 6.3, 12.5), segment_distance(x, y, 6.3, 12.5, 13.5, 3.5))
    if d <= 1.1:
        return (30, 140, 60, 1.0)
    if d <= 1.9:
        return (20, 90, 40, 0.55)  # soft outline
    return TRANSPARENT


def icon(x, y):
    if not rounded_box(x, y, 0.5, 0.5, 31.5, 31.5, 6.0):
        return TRANSPARENT
    t = y / 32.0
    sky = (int(24 + 40 * t), int(86 + 70 * t), int(120 + 60 * t), 1.0)
    moon = (x - 13.0) ** 2 + (y - 13.0) ** 2 <= 8.5 ** 2 and (x - 17.0) ** 2 + (y - 10.5) ** 2 > 7.5 ** 2
    if moon:
        return (250, 238, 190, 1.0)
    d = min(segment_distance(x, y, 15.0, 22.0, 19.5, 26.5), segment_distance(x, y, 19.5, 26.5, 28.0, 16.0))
    if d <= 1.8:
        return (255, 255, 255, 1.0)
    return sky


def make_images():
    glyphs = os.path.join(ROOT, "glyphs")
    for name, paint in (("calc", calc_glyph), ("check", check_glyph)):
        enabled = render(16, paint)
        write_png(os.path.join(glyphs, name + ".png"), 32, 16, side_by_side(enabled, disabled(enabled)))
    write_png(os.path.join(ROOT, "icons", "tessalune.png"), 32, 32, render(32, icon))
    make_large_icon()


def make_large_icon():
    # The icon is drawn on a 32-unit grid; desktop menus and software centres want more pixels.
    size = 128
    scale = 32.0 / size
    write_png(os.path.join(ROOT, "icons", "tessalune-128.png"), size, size,
              render(size, lambda x, y: icon(x * scale, y * scale)))


if __name__ == "__main__":
    make_sounds()
    make_images()
