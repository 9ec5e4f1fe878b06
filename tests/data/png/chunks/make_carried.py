#!/usr/bin/python3
"""Writes carried.png: a 6 x 4 palette picture with every ancillary chunk that stays true when
pixels only move, around the chunks the PNG library models, plus two private chunks (one safe
to copy, one not) and a time stamp. Made once and kept; the tests read the file and never run
this. Needs nothing but Python 3.

Chunk order (with the place each carried chunk stands in):
  IHDR, sBIT cICP mDCV cLLi (before PLTE), gAMA, PLTE, bKGD hIST (before the pixels), tRNS,
  sPLT oFFs pCAL sCAL eXIf prVt (before the pixels), unSF (not safe to copy: dropped), pHYs, IDAT,
  tIME (dropped), laTe (after the pixels), IEND.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT, ENTRIES = 6, 4, 5


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(b"\0" + bytes((x + 2 * y) % ENTRIES for x in range(WIDTH)) for y in range(HEIGHT))
exif = b"MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0"  # orientation 6
chunks = [
    chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0)),
    chunk(b"sBIT", bytes((5, 6, 5))),
    chunk(b"cICP", bytes((1, 13, 0, 1))),
    chunk(b"mDCV", struct.pack(">HHHHHHHHII", 35400, 14600, 8500, 39850, 6550, 2300, 15635,
                               16450, 10000000, 1)),
    chunk(b"cLLi", struct.pack(">II", 10000000, 4000000)),
    chunk(b"gAMA", struct.pack(">I", 45455)),
    chunk(b"PLTE", bytes(c for i in range(ENTRIES) for c in (40 * i, 255 - 40 * i, 100))),
    chunk(b"bKGD", bytes((2,))),
    chunk(b"hIST", struct.pack(">" + "H" * ENTRIES, 5, 5, 5, 5, 4)),
    chunk(b"tRNS", bytes((255, 128))),
    chunk(b"sPLT", b"suggested\0\x08" + bytes((10, 20, 30, 255)) + struct.pack(">H", 7)),
    chunk(b"oFFs", struct.pack(">iiB", 120, -40, 0)),
    chunk(b"pCAL", b"height\0" + struct.pack(">iiBB", 0, 255, 0, 2) + b"m\x000\0" + b"100"),
    chunk(b"sCAL", b"\x010.5\x000.25"),
    chunk(b"eXIf", exif),
    chunk(b"prVt", b"a private chunk, safe to copy"),
    chunk(b"unSF", b"a private chunk that depends on the pixels"),
    chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)),
    chunk(b"IDAT", zlib.compress(rows)),
    chunk(b"tIME", struct.pack(">HBBBBB", 2026, 12, 15, 12, 0, 0)),
    chunk(b"laTe", b"after the pixels"),
    chunk(b"IEND", b""),
]
with open(os.path.join(HERE, "carried.png"), "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))
