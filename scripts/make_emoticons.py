#!/usr/bin/env python3
"""Draws the chat emoticons: an animated GIF (assets/emoji/*.gif) and a still PNG
(assets/emoji/*.png, the first frame) per entry of assets/emj.plist. Pure Python, so it runs on
any machine: python3 scripts/make_emoticons.py"""
import math
import os
import struct
import zlib

SIZE = 120  # pixels: 60 points at @2x
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

PALETTE = [
    (0, 0, 0),        # 0 transparent
    (255, 204, 51),   # 1 face
    (214, 150, 20),   # 2 outline
    (60, 40, 20),     # 3 features
    (255, 255, 255),  # 4 white
    (80, 160, 240),   # 5 tear blue
    (240, 70, 80),    # 6 red
    (255, 150, 150),  # 7 blush
    (120, 200, 90),   # 8 green
    (150, 150, 150),  # 9 grey
]

# (file stem, display code, eyes, mouth, extra) for two frames each.
ENTRIES = [
    ("weixiao", "微笑", "dots", "smile", None),
    ("daxiao", "大笑", "arcs", "grin", None),
    ("liulei", "流泪", "dots", "frown", "tear"),
    ("shengqi", "生气", "angry", "flat", "red"),
    ("jingya", "惊讶", "wide", "o", None),
    ("haixiu", "害羞", "arcs", "smile", "blush"),
    ("zaijian", "再见", "dots", "smile", "wave"),
    ("dianzan", "点赞", "dots", "grin", "thumb"),
    ("aixin", "爱心", "hearts", "smile", None),
    ("woshou", "握手", "dots", "smile", "hands"),
    ("guzhang", "鼓掌", "arcs", "grin", "clap"),
    ("yiwen", "疑问", "dots", "flat", "question"),
    ("shuijiao", "睡觉", "closed", "o", "zzz"),
    ("deyi", "得意", "arcs", "smirk", None),
    ("weiqu", "委屈", "dots", "wavy", "blush"),
    ("jiayou", "加油", "angry", "grin", "fist"),
]


class Canvas:
    def __init__(self):
        self.px = [0] * (SIZE * SIZE)

    def set(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y * SIZE + x] = c

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, w, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - w <= d <= r:
                    self.set(x, y, c)

    def arc(self, cx, cy, r, a0, a1, w, c):
        steps = int(abs(a1 - a0) * r) + 8
        for i in range(steps + 1):
            a = a0 + (a1 - a0) * i / steps
            self.disc(cx + r * math.cos(a), cy + r * math.sin(a), w / 2, c)

    def line(self, x0, y0, x1, y1, w, c):
        steps = int(math.hypot(x1 - x0, y1 - y0)) + 2
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w / 2, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.set(x, y, c)

    def heart(self, cx, cy, s, c):
        self.disc(cx - s * 0.5, cy - s * 0.2, s * 0.55, c)
        self.disc(cx + s * 0.5, cy - s * 0.2, s * 0.55, c)
        for y in range(int(cy - s * 0.2), int(cy + s * 1.1)):
            half = (cy + s * 1.1 - y) / (s * 1.3) * s * 1.05
            for x in range(int(cx - half), int(cx + half) + 1):
                self.set(x, y, c)


def draw(eyes, mouth, extra, frame):
    cv = Canvas()
    cx, cy, r = 60, 62, 50
    bob = 2 if frame == 1 and extra in ("wave", "clap", "fist", "thumb") else 0
    cv.disc(cx, cy, r, 1)
    cv.ring(cx, cy, r, 3, 2)
    ey = 52
    blink = frame == 1 and eyes in ("dots", "wide")
    if eyes == "dots" and not blink:
        cv.disc(43, ey, 6, 3)
        cv.disc(77, ey, 6, 3)
    elif eyes == "wide" and not blink:
        for ex in (43, 77):
            cv.disc(ex, ey, 10, 4)
            cv.disc(ex, ey, 5, 3)
    elif eyes == "arcs" or blink:
        cv.arc(43, ey + 4, 8, math.pi * 1.15, math.pi * 1.85, 4, 3)
        cv.arc(77, ey + 4, 8, math.pi * 1.15, math.pi * 1.85, 4, 3)
    elif eyes == "closed":
        cv.line(35, ey, 51, ey, 4, 3)
        cv.line(69, ey, 85, ey, 4, 3)
    elif eyes == "angry":
        cv.disc(43, ey + 3, 6, 3)
        cv.disc(77, ey + 3, 6, 3)
        cv.line(33, ey - 12, 52, ey - 5, 4, 3)
        cv.line(87, ey - 12, 68, ey - 5, 4, 3)
    elif eyes == "hearts":
        s = 9 if frame == 0 else 11
        cv.heart(43, ey - 4, s, 6)
        cv.heart(77, ey - 4, s, 6)
    my = 80
    if mouth == "smile":
        cv.arc(cx, my - 14, 18, math.pi * 0.2, math.pi * 0.8, 4, 3)
    elif mouth == "grin":
        open_ = 14 if frame == 0 else 18
        for y in range(my - 4, my - 4 + open_):
            half = 20 * math.sqrt(max(0.0, 1 - ((y - (my - 4)) / open_) ** 2))
            for x in range(int(cx - half), int(cx + half) + 1):
                cv.set(x, y, 3)
        cv.rect(cx - 14, my - 4, cx + 14, my, 4)
    elif mouth == "frown":
        cv.arc(cx, my + 12, 16, math.pi * 1.2, math.pi * 1.8, 4, 3)
    elif mouth == "flat":
        cv.line(cx - 14, my, cx + 14, my, 4, 3)
    elif mouth == "o":
        rr = 7 if frame == 0 else 9
        cv.disc(cx, my, rr, 3)
    elif mouth == "smirk":
        cv.arc(cx + 6, my - 12, 14, math.pi * 0.15, math.pi * 0.65, 4, 3)
    elif mouth == "wavy":
        pts = [(cx - 16 + i, my + 3 * math.sin(i / 4.0 + frame)) for i in range(0, 33, 2)]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            cv.line(x0, y0, x1, y1, 4, 3)
    if extra == "tear":
        ty = 62 + (10 if frame == 1 else 0)
        cv.disc(40, ty, 5, 5)
        cv.disc(82, ty, 5, 5)
    elif extra == "red":
        cv.disc(cx, 24, 8 if frame == 0 else 10, 6)
    elif extra == "blush":
        cv.disc(30, 68, 7, 7)
        cv.disc(90, 68, 7, 7)
    elif extra == "wave":
        hx = 100 if frame == 0 else 106
        cv.disc(hx, 86 - bob, 11, 1)
        cv.ring(hx, 86 - bob, 11, 2, 2)
    elif extra == "thumb":
        cv.rect(90, 86 - bob, 112, 108 - bob, 1)
        cv.rect(96, 70 - bob, 104, 90 - bob, 1)
        cv.line(90, 86 - bob, 112, 86 - bob, 2, 2)
    elif extra == "hands":
        cv.disc(60, 106 if frame == 0 else 103, 11, 1)
        cv.ring(60, 106 if frame == 0 else 103, 11, 2, 2)
    elif extra == "clap":
        gap = 10 if frame == 0 else 2
        cv.disc(60 - gap - 8, 104, 9, 1)
        cv.disc(60 + gap + 8, 104, 9, 1)
        cv.ring(60 - gap - 8, 104, 9, 2, 2)
        cv.ring(60 + gap + 8, 104, 9, 2, 2)
    elif extra == "question":
        qy = 18 if frame == 0 else 14
        cv.arc(100, qy, 8, math.pi, math.pi * 2.5, 4, 6)
        cv.line(100, qy + 8, 100, qy + 14, 4, 6)
        cv.disc(100, qy + 20, 2.5, 6)
    elif extra == "zzz":
        zx, zy = (92, 22) if frame == 0 else (96, 14)
        cv.line(zx, zy, zx + 12, zy, 3, 9)
        cv.line(zx + 12, zy, zx, zy + 12, 3, 9)
        cv.line(zx, zy + 12, zx + 12, zy + 12, 3, 9)
    elif extra == "fist":
        fy = 98 if frame == 0 else 90
        cv.disc(104, fy, 12, 1)
        cv.ring(104, fy, 12, 2, 2)
    return cv.px


def lzw(indices, min_code=4):
    clear, end = 1 << min_code, (1 << min_code) + 1
    table = {(i,): i for i in range(clear)}
    size, nxt = min_code + 1, end + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    cur = (indices[0],)
    for p in indices[1:]:
        key = cur + (p,)
        if key in table:
            cur = key
            continue
        emit(table[cur])
        if nxt < 4096:
            table[key] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            size, nxt = min_code + 1, end + 1
        cur = (p,)
    emit(table[cur])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(frames):
    pal = PALETTE + [(0, 0, 0)] * (16 - len(PALETTE))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF3, 0, 0))
    for c in pal:
        data += bytes(c)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for px in frames:
        data += b"\x21\xF9\x04\x09" + struct.pack("<H", 50) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += b"\x04"
        stream = lzw(px)
        for i in range(0, len(stream), 255):
            chunk = stream[i:i + 255]
            data += bytes([len(chunk)]) + chunk
        data += b"\x00"
    data += b"\x3B"
    return bytes(data)


def png(px):
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            i = px[y * SIZE + x]
            raw += bytes(PALETTE[i]) + (b"\x00" if i == 0 else b"\xFF")

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    folder = os.path.join(ROOT, "emoji")
    os.makedirs(folder, exist_ok=True)
    for stem, _, eyes, mouth, extra in ENTRIES:
        frames = [draw(eyes, mouth, extra, f) for f in (0, 1)]
        with open(os.path.join(folder, "emj_%s.gif" % stem), "wb") as f:
            f.write(gif(frames))
        with open(os.path.join(folder, "emj_%s.png" % stem), "wb") as f:
            f.write(png(frames[0]))


if __name__ == "__main__":
    main()
