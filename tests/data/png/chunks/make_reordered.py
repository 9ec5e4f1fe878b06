#!/usr/bin/python3
"""Writes reordered-palette.png, reordered-rgb.png and twice-phys.png: small pictures whose chunks
stand in orders the PNG library never writes, to show that a file written back keeps every chunk
it carries where it stood, and leaves out those a reader takes no notice of. Made once and kept;
the tests read the files and never run this. Needs Debian's /usr/bin/python3, whose Pillow makes
the sRGB profile (with littleCMS).

reordered-palette.png, 8 x 8 at 4 bits, palette of 6:
  IHDR tEXt pHYs iCCP prVt gAMA cHRM PLTE sRGB iTXt tRNS zTXt unSF bKGD IDAT IDAT tEXt tIME iTXt
  IEND
reordered-rgb.png, 9 x 9 RGB at 8 bits:
  IHDR zTXt sRGB prVt gAMA cHRM(wrong CRC) cHRM pHYs tRNS tIME IDAT iTXt unSF tEXt IEND
Left out when written: tIME (a stale time), unSF (a private chunk not safe to copy), the sRGB
after the palette (misplaced) and both cHRM (the first has a wrong CRC, the second comes after
it, so a reader takes neither).

twice-phys.png, 5 x 5 gray at 8 bits, with two pHYs that say different sizes:
  IHDR tEXt pHYs prVt pHYs IDAT IEND
"""
import os
import struct
import zlib

from PIL import ImageCms

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data, crc_off=0):
    crc = (zlib.crc32(kind + data) + crc_off) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def write(name, chunks):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))


def text(keyword, value):
    return chunk(b"tEXt", keyword + b"\0" + value)


def ztxt(keyword, value):
    return chunk(b"zTXt", keyword + b"\0\0" + zlib.compress(value))


def itxt(keyword, value, language=b"", translated="", deflated=False):
    body = zlib.compress(value) if deflated else value
    return chunk(b"iTXt", keyword + b"\0" + bytes((int(deflated), 0)) + language + b"\0" +
                 translated.encode() + b"\0" + body)


profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
when = chunk(b"tIME", struct.pack(">HBBBBB", 2025, 3, 14, 15, 9, 26))
unsafe = chunk(b"unSF", b"a private chunk that depends on the pixels")


def palette_picture():
    side, entries = 8, 6
    packed = b"".join(
        b"\0" + bytes(((2 * x + y) % entries) << 4 | ((2 * x + 1 + y) % entries)
                      for x in range(0, side, 2))
        for y in range(side))
    pixels = zlib.compress(packed)
    half = len(pixels) // 2
    write("reordered-palette.png", [
        chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 4, 3, 0, 0, 0)),
        text(b"Title", b"Text before the colour chunks"),
        chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1)),
        chunk(b"iCCP", b"sRGB by littleCMS\0\0" + zlib.compress(profile)),
        chunk(b"prVt", b"a private chunk between two known ones"),
        chunk(b"gAMA", struct.pack(">I", 45455)),
        chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
        chunk(b"PLTE", bytes(c for i in range(entries) for c in (50 * i, 255 - 50 * i, 90))),
        chunk(b"sRGB", bytes((0,))),
        itxt(b"Author", "Zoë".encode(), b"fr", "Auteur"),
        chunk(b"tRNS", bytes((0, 64, 255, 128))),
        ztxt(b"Comment", b"between the palette and the pixels " * 4),
        unsafe,
        chunk(b"bKGD", bytes((3,))),
        chunk(b"IDAT", pixels[:half]),
        chunk(b"IDAT", pixels[half:]),
        text(b"Software", b"after the pixels"),
        when,
        itxt(b"Description", b"a deflated international text after the pixels", deflated=True),
        chunk(b"IEND", b""),
    ])


def rgb_picture():
    side = 9
    rows = b"".join(b"\0" + bytes((17 * x + 5 * y + 40 * c) % 256 for x in range(side)
                                  for c in range(3)) for y in range(side))
    write("reordered-rgb.png", [
        chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)),
        ztxt(b"Comment", b"compressed text first"),
        chunk(b"sRGB", bytes((1,))),
        chunk(b"prVt", b"a private chunk, safe to copy"),
        chunk(b"gAMA", struct.pack(">I", 45455)),
        chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000),
              crc_off=1),
        chunk(b"cHRM", struct.pack(">8I", 31000, 33000, 64000, 33000, 30000, 60000, 15000, 6000)),
        chunk(b"pHYs", struct.pack(">IIB", 2, 3, 0)),
        chunk(b"tRNS", struct.pack(">HHH", 57, 97, 137)),
        when,
        chunk(b"IDAT", zlib.compress(rows)),
        itxt(b"Title", b"plain international text", b"en-GB", "Titel"),
        unsafe,
        text(b"Copyright", b"nobody"),
        chunk(b"IEND", b""),
    ])


def twice_phys_picture():
    side = 5
    rows = b"".join(b"\0" + bytes(50 * x + y for x in range(side)) for y in range(side))
    write("twice-phys.png", [
        chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)),
        text(b"Title", b"two sizes"),
        chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1)),
        chunk(b"prVt", b"between the two"),
        chunk(b"pHYs", struct.pack(">IIB", 1, 2, 0)),
        chunk(b"IDAT", zlib.compress(rows)),
        chunk(b"IEND", b""),
    ])


palette_picture()
rgb_picture()
twice_phys_picture()
