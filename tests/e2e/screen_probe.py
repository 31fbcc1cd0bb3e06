#!/usr/bin/env python3
"""Pictures for the zoom and pan tests, and what a screen capture of them shows.

  screen_probe.py coded PATH W H     writes a PNG whose every pixel says where it is: red the low
                                     byte of x, green that of y, blue 128 for an odd x plus 16
                                     times x's high bits and 2 times y's (sides up to 2048)
  screen_probe.py position FILE.ppm  where the capture's top-left pixel lies in such a picture,
                                     and how many of its pixels are not that picture's, 1:1
                                     from there: "X Y MISMATCHES"
  screen_probe.py contrast FILE.ppm  how much blue differs between neighbours across, on
                                     average: sharp odd and even columns differ by some 128,
                                     a blurred picture's hardly at all
  screen_probe.py centroid FILE.ppm  the centre of the dark pixels (darker than mid-grey),
                                     weighted by darkness: "X Y"
  screen_probe.py box FILE.ppm R,G,B the smallest rectangle holding every pixel of that colour
                                     (give or take 4): "X Y W H"
  screen_probe.py fit CW CH PW PH    where the browser's fit rule puts a PW x PH picture larger
                                     than a CW x CH client area: "X Y W H"
"""
import struct
import sys
import zlib


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b'P6' and fields[3] == b'255', 'an 8-bit binary PPM'
    return int(fields[1]), int(fields[2]), data[at + 1:]


def code(x, y):
    return x & 255, y & 255, 128 * (x & 1) + 16 * ((x >> 8) & 7) + 2 * ((y >> 8) & 7)


def write_coded(path, w, h):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    xs = range(w)
    rows = []
    for band in range((h + 255) // 256):
        row = bytearray(b''.join(bytes(code(x, band * 256)) for x in xs))
        for y in range(band * 256, min(h, band * 256 + 256)):
            row[1::3] = bytes([y & 255]) * w
            rows.append(b'\0' + bytes(row))
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows), 1)) + chunk(b'IEND', b'')
    open(path, 'wb').write(png)


def position(path):
    w, h, px = read_ppm(path)
    r, g, b = px[0], px[1], px[2]
    x0, y0 = ((b >> 4) & 7) * 256 + r, ((b >> 1) & 7) * 256 + g
    bad = 0
    for j in range(h):
        for i in range(w):
            at = 3 * (j * w + i)
            if tuple(px[at:at + 3]) != code(x0 + i, y0 + j):
                bad += 1
    print(x0, y0, bad)


def contrast(path):
    w, h, px = read_ppm(path)
    total = count = 0
    for j in range(h):
        for i in range(w - 1):
            at = 3 * (j * w + i) + 2
            total += abs(px[at] - px[at + 3])
            count += 1
    print(round(total / max(count, 1), 1))


def centroid(path):
    w, h, px = read_ppm(path)
    sx = sy = total = 0.0
    for j in range(h):
        for i in range(w):
            at = 3 * (j * w + i)
            dark = 128 - (px[at] + px[at + 1] + px[at + 2]) / 3
            if dark > 0:
                sx += dark * i
                sy += dark * j
                total += dark
    if not total:
        sys.exit('no dark pixels')
    print(round(sx / total, 2), round(sy / total, 2))


def box(path, colour):
    w, h, px = read_ppm(path)
    want = [int(c) for c in colour.split(',')]
    xs, ys = [], []
    for j in range(h):
        for i in range(w):
            at = 3 * (j * w + i)
            if all(abs(px[at + k] - want[k]) <= 4 for k in range(3)):
                xs.append(i)
                ys.append(j)
    if not xs:
        sys.exit('no pixel of that colour')
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def fit(cw, ch, pw, ph):
    # Both ratios in single precision; the product truncated; centred on the client area.
    single = lambda v: struct.unpack('f', struct.pack('f', v))[0]
    rh, rw = single(ch / ph), single(cw / pw)
    w, h = (cw, int(ph * rw)) if rh >= rw else (int(pw * rh), ch)
    print(int((cw - w) / 2), int((ch - h) / 2), w, h)


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'coded':
        write_coded(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif command == 'box':
        box(sys.argv[2], sys.argv[3])
    elif command == 'fit':
        fit(*(int(v) for v in sys.argv[2:6]))
    else:
        {'position': position, 'contrast': contrast, 'centroid': centroid}[command](sys.argv[2])
