#!/usr/bin/env python3
"""Writes the texture fuzzers' seeds: small PNG files (colour types, 16-bit, palette with
transparency, gamma), a JPEG, and saved Texture2D and Cubemap bytes (a leading byte picks the
class)."""
import binascii, os, struct, sys, zlib

out = sys.argv[1]
for sub in ("png", "jpg", "tex"):
    os.makedirs(os.path.join(out, sub), exist_ok=True)

def write(sub, name, data):
    with open(os.path.join(out, sub, name), "wb") as f:
        f.write(data)

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

def png(w, h, color_type, depth, raw, extra=b""):
    header = struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))

write("png", "rgba", png(2, 2, 6, 8, b"\x00" + bytes(range(8)) + b"\x00" + bytes(range(8, 16))))
write("png", "grey16", png(1, 1, 0, 16, b"\x00\x12\x34"))
write("png", "palette", png(2, 1, 3, 2, b"\x00\x10", chunk(b"PLTE", bytes([10, 20, 30, 40, 50, 60])) +
                            chunk(b"tRNS", b"\xff\x00")))
write("png", "gamma", png(1, 1, 2, 8, b"\x00\x01\x02\x03", chunk(b"gAMA", struct.pack(">I", 45455))))
write("jpg", "grey", binascii.unhexlify("ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc0000b080008000801011100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b5100002010303020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00e92bffd9"))

def texture(cubemap, w, h, fmt, mip, count, data, complete):
    b = struct.pack("<i", 0) + struct.pack("<iiii", w, h, complete, fmt) + bytes([mip, 1, 1, 0])
    b += struct.pack("<ii", count, 2) + struct.pack("<iifi", 1, 1, 0.0, 0) + struct.pack("<ii", 0, 0)
    b += struct.pack("<I", len(data)) + data
    b += b"\x00" * (-len(b) % 4)
    if cubemap:
        b += struct.pack("<i", 6) + b"\x00" * 48
    return bytes([1 if cubemap else 0]) + b

write("tex", "plain", texture(False, 2, 2, 4, 0, 1, bytes(range(16)), 16))
write("tex", "mipmapped", texture(False, 2, 2, 4, 1, 1, bytes(range(20)), 20))
write("tex", "dxt1", texture(False, 4, 4, 10, 0, 1, bytes(range(8)), 8))
write("tex", "cubemap", texture(True, 1, 1, 4, 0, 6, bytes(range(24)), 4))
