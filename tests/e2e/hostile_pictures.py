#!/usr/bin/env python3
"""Writes the hostile files of the end-to-end test of hostile pictures.

    hostile_pictures.py FOLDER OUTSIDE

FOLDER gets files that look like pictures to a reader guessing by content: SVGs that name other
files, an .svgz that inflates to 1.5 GB, text beginning as BMP, PBM and PPM do, XML, gzip data
and a tar.gz. OUTSIDE gets what they name, which no reader may open: a picture (secret.png), a
7000x7000 PNG (huge.png, 196 MB decoded) and a pipe. Prints the names written into FOLDER.
"""
import io
import os
import struct
import sys
import tarfile
import zlib

from picture_bytes import png

folder, outside = (os.path.abspath(p) for p in sys.argv[1:3])
SVG = b'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d">'


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def gzip(data):
    z = zlib.compressobj(9, zlib.DEFLATED, 31)
    return z.compress(data) + z.flush()


def image(href, size):
    return b'<image x="0" y="0" width="%d" height="%d" xlink:href="%s"/>' % (size, size, href.encode())


def gzip_bomb(head, tail, megabytes):
    """A gzip stream of `head`, megabytes of spaces, `tail`: about 1 KB a megabyte."""
    spaces = b' ' * (1 << 20)
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    first = z.compress(head) + z.flush(zlib.Z_FULL_FLUSH)
    block = z.compress(spaces) + z.flush(zlib.Z_FULL_FLUSH)
    last = z.compress(tail) + z.flush()
    crc = zlib.crc32(head)
    for _ in range(megabytes):
        crc = zlib.crc32(spaces, crc)
    crc = zlib.crc32(tail, crc)
    size = len(head) + megabytes * len(spaces) + len(tail)
    return (b'\x1f\x8b\x08\0\0\0\0\0\x02\x03' + first + block * megabytes + last +
            struct.pack('<II', crc & 0xFFFFFFFF, size & 0xFFFFFFFF))


os.makedirs(outside, exist_ok=True)
write(os.path.join(outside, 'secret.png'), png(64, 48, (250, 0, 250)))
write(os.path.join(outside, 'huge.png'), png(7000, 7000, (40, 40, 40)))
if not os.path.exists(os.path.join(outside, 'pipe')):
    os.mkfifo(os.path.join(outside, 'pipe'))

tar = io.BytesIO()
with tarfile.open(fileobj=tar, mode='w:gz') as t:
    notes = b'nothing to see\n'
    info = tarfile.TarInfo('notes.txt')
    info.size = len(notes)
    t.addfile(info, io.BytesIO(notes))

self_svg = os.path.join(folder, 'self.svg')
files = {
    # names itself: each reading reads it again
    'self.svg': SVG % (64, 64) + image(self_svg, 64) + b'</svg>',
    # opening a pipe waits for a writer that never comes
    'fifo.svg': SVG % (64, 64) + image(os.path.join(outside, 'pipe'), 64) + b'</svg>',
    # the user's own files, by absolute path and relative to the working folder
    'absolute.svg': SVG % (64, 48) + image(os.path.join(outside, 'secret.png'), 64) + b'</svg>',
    'relative.svg': SVG % (64, 48) + image('secret.png', 64) + b'</svg>',
    # 1.5 MB that inflate to 1.5 GB
    'bomb.svgz': gzip_bomb(SVG % (100, 100), b'</svg>', 1536),
    # 1 KB that decodes a 7000x7000 picture ten times
    'ten-images.svg': SVG % (7000, 7000) + b''.join(image(os.path.join(outside, 'huge.png'), 7000)
                                                    for _ in range(10)) + b'</svg>',
    'BMW-notes.txt': b'BMW notes: oil change at 30000 km, tyres in May\n',
    'P1-agenda.txt': b'P1 agenda: budget, then the plans for 2025\n',
    'P6-notes.txt': b'P6-notes\n1. call the office\n2. book the hall\n',
    'notes.xml': b'<?xml version="1.0"?>\n<notes><note>call the office</note></notes>\n',
    'log.gz': gzip(b'started\nstopped\n'),
    'archive.tar.gz': tar.getvalue(),
}
os.makedirs(folder, exist_ok=True)
for name, data in files.items():
    write(os.path.join(folder, name), data)
print('\n'.join(files))
