#!/usr/bin/python3
"""Writes the PNG test pictures of this folder, one per colour type and depth.

Made once and kept: the tests read the files and never run this. Run it again (Debian packages
python3-pil and imagemagick) only to change the set, then check that the tests still pass.
Pillow writes what it can; ImageMagick writes 2- and 4-bit gray, 16-bit gray with alpha, 16-bit
RGB and RGBA, and the interlaced files, from netpbm files this script makes.

Every sample follows one formula that the tests compute too (tests/cli/PngFixtures.cpp):
    sample(x, y, s) = (4099 x + 257 y + 12345 s + 77 x y) mod M
with M = 2^depth, or the number of palette entries for palette pictures, and palette entry i
the colour ((37 i) mod 256, (91 i) mod 256, (53 i + 7) mod 256); Pillow pads the palette with
black to 2^depth entries.
"""
import os
import struct
import subprocess
import tempfile
import zlib

from PIL import Image, PngImagePlugin

HERE = os.path.dirname(os.path.abspath(__file__))


def sample(x, y, s, modulus):
    return (4099 * x + 257 * y + 12345 * s + 77 * x * y) % modulus


def samples(n, channels, modulus):
    return [sample(x, y, s, modulus) for y in range(n) for x in range(n) for s in range(channels)]


def palette(entries):
    return [((37 * i) % 256, (91 * i) % 256, (53 * i + 7) % 256) for i in range(entries)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def ihdr(path):
    with open(path, "rb") as f:
        head = f.read(33)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", head[16:29])
    return width, height, depth, colour, interlace


def pillow(mode, n, data, name, **options):
    if mode == "1":  # Pillow takes 1-bit data packed; from bytes of 0 and 255 it is plainer
        image = Image.frombytes("L", (n, n), bytes(data)).convert("1", dither=Image.Dither.NONE)
    else:
        image = Image.frombytes(mode, (n, n), bytes(data))
    image.save(os.path.join(HERE, name), **options)


def with_palette(n, depth, entries, name, **options):
    image = Image.new("P", (n, n))
    image.putpalette([c for entry in palette(entries) for c in entry])
    image.putdata(samples(n, 1, entries))
    image.save(os.path.join(HERE, name), bits=depth, **options)


def netpbm(path, n, channels, maxval, data):
    tuple_type = {1: "GRAYSCALE", 2: "GRAYSCALE_ALPHA", 3: "RGB", 4: "RGB_ALPHA"}[channels]
    header = (f"P7\nWIDTH {n}\nHEIGHT {n}\nDEPTH {channels}\nMAXVAL {maxval}\n"
              f"TUPLTYPE {tuple_type}\nENDHDR\n").encode()
    fmt = ">%dH" % len(data) if maxval > 255 else "%dB" % len(data)
    with open(path, "wb") as f:
        f.write(header + struct.pack(fmt, *data))


def magick(n, channels, depth, colour, name, interlace=False):
    maxval = (1 << depth) - 1
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "source.pam")
        netpbm(source, n, channels, maxval, samples(n, channels, 1 << depth))
        subprocess.run(["convert", source, "-strip",
                        "-define", f"png:bit-depth={depth}",
                        "-define", f"png:color-type={colour}",
                        "-interlace", "PNG" if interlace else "none",
                        "PNG:" + os.path.join(HERE, name)], check=True)


def text_info(*texts):
    info = PngImagePlugin.PngInfo()
    for add in texts:
        add(info)
    return info


def colour_space_info():
    chrm = struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)
    return text_info(lambda i: i.add(b"gAMA", struct.pack(">I", 45455)),
                     lambda i: i.add(b"cHRM", chrm),
                     lambda i: i.add_text("Title", "Gray at eight bits"))


def make_all():
    # (file, how) in the order of the tests' table; the size is in the name.
    with_palette(18, 1, 2, "pal1-18.png")
    with_palette(19, 2, 3, "pal2-19.png", transparency=bytes([0, 128]),
                 pnginfo=text_info(lambda i: i.add_text("Comment", "short palette " * 8,
                                                        zip=True)))
    with_palette(20, 4, 16, "pal4-20.png", transparency=bytes(range(0, 256, 32)))
    with_palette(21, 8, 200, "pal8-21.png")
    pillow("1", 9, [255 * v for v in samples(9, 1, 2)], "gray1-9.png")
    magick(10, 1, 2, 0, "gray2-10.png")
    magick(11, 1, 4, 0, "gray4-11.png")
    pillow("L", 12, samples(12, 1, 256), "gray8-12.png", pnginfo=colour_space_info())
    data16 = samples(13, 1, 65536)
    pillow("I;16", 13, struct.pack("<%dH" % len(data16), *data16), "gray16-13.png")
    pillow("L", 7, samples(7, 1, 256), "gray8-trns-7.png", transparency=sample(3, 3, 0, 256))
    pillow("LA", 14, samples(14, 2, 256), "graya8-14.png")
    magick(8, 2, 16, 4, "graya16-8.png")
    pillow("RGB", 15, samples(15, 3, 256), "rgb8-15.png", dpi=(300, 300),
           pnginfo=text_info(lambda i: i.add(b"sRGB", b"\x00"),
                             lambda i: i.add_itxt("Author", "Zoë", lang="fr",
                                                  tkey="Auteur", zip=True)))
    pillow("RGB", 6, samples(6, 3, 256), "rgb8-trns-6.png",
           transparency=tuple(sample(2, 1, s, 256) for s in range(3)))
    magick(16, 3, 16, 2, "rgb16-16.png")
    profile = bytes((7 * i) % 256 for i in range(300))
    pillow("RGBA", 17, samples(17, 4, 256), "rgba8-17.png", icc_profile=profile)
    magick(5, 4, 16, 6, "rgba16-5.png")
    magick(22, 3, 8, 2, "rgb8-interlaced-22.png", interlace=True)
    magick(23, 1, 16, 0, "gray16-interlaced-23.png", interlace=True)
    magick(11, 1, 2, 0, "gray2-interlaced-11.png", interlace=True)


def make_faulty():
    good = open(os.path.join(HERE, "rgb8-15.png"), "rb").read()
    signature = good[:8]
    with open(os.path.join(HERE, "bad", "truncated.png"), "wb") as f:
        f.write(good[: len(good) // 2])
    damaged = bytearray(good)
    damaged[-14] ^= 0x40  # the checksum of the last IDAT chunk, just before IEND
    with open(os.path.join(HERE, "bad", "bad-crc.png"), "wb") as f:
        f.write(damaged)
    # Headers that claim a picture far over the cap, and pictures within it whose data is
    # missing: the headers alone must decide.
    for name, width, height in (("huge-claim.png", 65536, 65536),
                                ("headers-only-16384.png", 16384, 16384),
                                ("headers-only-16384x8192.png", 16384, 8192)):
        head = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        with open(os.path.join(HERE, "bad", name), "wb") as f:
            f.write(signature + chunk(b"IHDR", head))
    # A palette picture whose pixels name an entry its palette lacks.
    head = struct.pack(">IIBBBBB", 4, 4, 8, 3, 0, 0, 0)
    rows = b"".join(b"\x00" + bytes([0, 1, 2, 5]) for _ in range(4))
    with open(os.path.join(HERE, "bad", "index-past-palette.png"), "wb") as f:
        f.write(signature + chunk(b"IHDR", head) + chunk(b"PLTE", bytes(9)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    image = Image.frombytes("RGB", (8, 6), bytes(samples(8, 3, 256)[: 8 * 6 * 3]))
    image.save(os.path.join(HERE, "bad", "nonsquare-8x6.png"))


def check(name, depth, colour, interlace):
    _, _, got_depth, got_colour, got_interlace = ihdr(os.path.join(HERE, name))
    if (got_depth, got_colour, got_interlace) != (depth, colour, interlace):
        raise SystemExit(f"{name}: written as depth {got_depth}, colour type {got_colour}, "
                         f"interlace {got_interlace}")


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "bad"), exist_ok=True)
    make_all()
    make_faulty()
    for name, depth, colour, interlace in (
            ("pal1-18.png", 1, 3, 0), ("pal2-19.png", 2, 3, 0), ("pal4-20.png", 4, 3, 0),
            ("pal8-21.png", 8, 3, 0), ("gray1-9.png", 1, 0, 0), ("gray2-10.png", 2, 0, 0),
            ("gray4-11.png", 4, 0, 0), ("gray8-12.png", 8, 0, 0), ("gray16-13.png", 16, 0, 0),
            ("gray8-trns-7.png", 8, 0, 0), ("graya8-14.png", 8, 4, 0),
            ("graya16-8.png", 16, 4, 0), ("rgb8-15.png", 8, 2, 0), ("rgb8-trns-6.png", 8, 2, 0),
            ("rgb16-16.png", 16, 2, 0), ("rgba8-17.png", 8, 6, 0), ("rgba16-5.png", 16, 6, 0),
            ("rgb8-interlaced-22.png", 8, 2, 1), ("gray16-interlaced-23.png", 16, 0, 1),
            ("gray2-interlaced-11.png", 2, 0, 1)):
        check(name, depth, colour, interlace)
