#!/usr/bin/env python3
"""Writes pictures at the program's limits, for the end-to-end tests of memory.

    large_pictures.py animations FOLDER   six animations of 4096x4096 in four frames (GIF, APNG,
                                          WebP): 256 MB of frames each, the most that plays
    large_pictures.py pngs FOLDER COUNT   COUNT PNGs of 10000x10000 (100 megapixels), RGB and RGBA
                                          by turns

Every frame after the first covers a small square only; the files are small and made in moments.
"""
import os
import struct
import subprocess
import sys

from picture_bytes import chunk, ihdr, png, solid_zlib

SIDE, FRAMES, PATCH = 4096, 4, 64
COLOURS = [(200, 30, 30), (30, 200, 30), (30, 30, 200), (200, 200, 30), (30, 200, 200)]


def patch_at(k):
    return (k * 997) % (SIDE - PATCH), (k * 1451) % (SIDE - PATCH)


def gif(colour_index, delay_cs=20):
    """A GIF of a 3-3-2 colour table, its frames squares of one colour; codes of nine bits, with
    a clear code often enough that the table never grows past them."""
    out = b'GIF89a' + struct.pack('<HH', SIDE, SIDE) + b'\xf7\0\0'
    out += b''.join(bytes((((i >> 5) & 7) * 36, ((i >> 2) & 7) * 36, (i & 3) * 85)) for i in range(256))
    out += b'\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0'
    for k in range(FRAMES):
        bits = count = 0
        data = bytearray()

        def put(code):
            nonlocal bits, count
            bits |= code << count
            count += 9
            while count >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        put(256)
        for i in range(PATCH * PATCH):
            put((colour_index + k) & 0xFF)
            if i % 250 == 249:
                put(256)
        put(257)
        if count:
            data.append(bits & 0xFF)
        x, y = patch_at(k)
        out += b'\x21\xf9\x04\0' + struct.pack('<H', delay_cs) + b'\0\0'
        out += b'\x2c' + struct.pack('<HHHH', x, y, PATCH, PATCH) + b'\0\x08'
        out += b''.join(bytes((len(data[i:i + 255]),)) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
        out += b'\0'
    return out + b'\x3b'


def apng(colour):
    """The first frame the whole canvas, then squares over it."""
    rgba = colour + (255,)
    out = b'\x89PNG\r\n\x1a\n' + ihdr(SIDE, SIDE, rgba) + chunk(b'acTL', struct.pack('>II', FRAMES, 0))
    sequence = 0
    for k in range(FRAMES):
        x, y, side = (0, 0, SIDE) if k == 0 else patch_at(k) + (PATCH,)
        out += chunk(b'fcTL', struct.pack('>IIIIIHHBB', sequence, side, side, x, y, 1, 5, 0, 0))
        sequence += 1
        data = solid_zlib(side, side, rgba if k == 0 else (k * 60, 255 - k * 60, 90, 255))
        if k == 0:
            out += chunk(b'IDAT', data)
        else:
            out += chunk(b'fdAT', struct.pack('>I', sequence) + data)
            sequence += 1
    return out + chunk(b'IEND', b'')


def riff(fourcc, payload):
    return fourcc + struct.pack('<I', len(payload)) + payload + (b'\0' if len(payload) % 2 else b'')


def webp(colour):
    """Lossless squares (encoded by ImageMagick) in an animated container."""
    still = subprocess.run(['convert', '-size', '%dx%d' % (PATCH, PATCH), 'xc:rgb(%d,%d,%d)' % colour,
                            '-define', 'webp:lossless=true', 'webp:-'], check=True, capture_output=True).stdout
    picture, at = b'', 12
    while at + 8 <= len(still):
        size = struct.unpack('<I', still[at + 4:at + 8])[0]
        if still[at:at + 4] in (b'VP8L', b'VP8 ', b'ALPH'):
            picture += still[at:at + 8 + size + size % 2]
        at += 8 + size + size % 2
    u24 = lambda v: struct.pack('<I', v)[:3]
    body = b'WEBP' + riff(b'VP8X', b'\x02\0\0\0' + u24(SIDE - 1) + u24(SIDE - 1))
    body += riff(b'ANIM', struct.pack('<IH', 0xFFFFFFFF, 0))
    for k in range(FRAMES):
        x, y = patch_at(k)
        body += riff(b'ANMF', u24(x // 2) + u24(y // 2) + u24(PATCH - 1) + u24(PATCH - 1) + u24(200) + b'\x02' + picture)
    return b'RIFF' + struct.pack('<I', len(body)) + body


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


kind, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
if kind == 'animations':
    write(os.path.join(folder, 'a1.gif'), gif(0xE0))
    write(os.path.join(folder, 'a2.png'), apng(COLOURS[1]))
    write(os.path.join(folder, 'a3.webp'), webp(COLOURS[2]))
    write(os.path.join(folder, 'a4.gif'), gif(0x1C))
    write(os.path.join(folder, 'a5.png'), apng(COLOURS[4]))
    write(os.path.join(folder, 'a6.webp'), webp(COLOURS[0]))
elif kind == 'pngs':
    for i in range(int(sys.argv[3])):
        colour = COLOURS[i % len(COLOURS)] + ((255,) if i % 2 else ())
        write(os.path.join(folder, 'p%d.png' % (i + 1)), png(10000, 10000, colour))
else:
    sys.exit('large_pictures.py animations FOLDER | pngs FOLDER COUNT')
