"""What the project's generators share: PNG images written with the standard library alone."""
import struct
import zlib


def png(width, height, rows):
    """rows: from the top, each a list of pixels, all (r, g, b) or all (r, g, b, a), in 0-255."""
    channels = len(rows[0][0]) if rows and rows[0] else 4

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
