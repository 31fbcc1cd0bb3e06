"""Pictures of one colour written byte by byte, however large, in moments: identical rows after a
full flush compress to identical bytes, so a picture's data is one row's repeated."""
import struct
import zlib


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def solid_zlib(width, height, pixel):
    """The zlib stream of a PNG's rows (filter 0) of `width` pixels `pixel` (its bytes)."""
    row = b'\0' + bytes(pixel) * width
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = z.compress(row) + z.flush(zlib.Z_FULL_FLUSH)
    adler = 1
    for _ in range(height):
        adler = zlib.adler32(row, adler)
    return b'\x78\xda' + packed * height + z.flush() + struct.pack('>I', adler)


def ihdr(width, height, pixel):
    colour_type = {1: 0, 3: 2, 4: 6}[len(pixel)]  # grey, RGB, RGBA
    return chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0))


def png(width, height, pixel):
    """A PNG of one colour: `pixel` is (grey), (r, g, b) or (r, g, b, a)."""
    return (b'\x89PNG\r\n\x1a\n' + ihdr(width, height, pixel) + chunk(b'IDAT', solid_zlib(width, height, pixel)) +
            chunk(b'IEND', b''))
