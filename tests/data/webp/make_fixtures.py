#!/usr/bin/python3
"""Writes the WebP test pictures of this folder and, beside each, what Pillow decodes from it.

Made once and kept: the tests read the files and never run this. Run it again (Debian packages
python3-pil and webp, for cwebp, webpmux and img2webp) only to change the set, then check that
the tests still pass.

Three writers make the pictures: Pillow (lossy and lossless, with alpha, the transparent pixels'
colours kept or not, an ICC profile, EXIF and XMP, and an animation), cwebp (lossy, lossless,
lossless with alpha keeping the colours under transparent pixels, lossy with alpha) and webpmux
(an ICC profile, EXIF and XMP set into a cwebp file); img2webp makes a second animation.
metadata.exif and metadata.xmp hold the EXIF and XMP payloads the pictures with metadata carry.
For each good picture NAME.webp, NAME.png holds Pillow's decode of it (RGB, or RGBA when Pillow
finds alpha): the reference the tests read WebP files against.

bad/ holds what must be refused: animations, and files made from the good ones by cutting or
patching a few bytes, as the names say.
"""
import os
import struct
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
BAD = os.path.join(HERE, "bad")
ICC = os.path.join(HERE, "..", "jpeg", "lcms-srgb.icc")
WIDTH, HEIGHT = 33, 21


def colour(x, y, width, height):
    """Gradients, a hard diagonal edge and a bright top-left corner."""
    if x < 5 and y < 3:
        return (250, 250, 40)
    edge = 60 if x * height > y * width * 2 else 0
    return ((x * 255 // (width - 1)) % 256, (y * 255 // (height - 1) + edge) % 256,
            (128 + 40 * ((x // 4 + y // 4) % 2) - edge) % 256)


def rgb(width=WIDTH, height=HEIGHT):
    image = Image.new("RGB", (width, height))
    image.putdata([colour(x, y, width, height) for y in range(height) for x in range(width)])
    return image


def rgba(width=WIDTH, height=HEIGHT):
    """Opaque, half transparent and fully transparent pixels; the fully transparent ones keep
    colours of their own, which only a writer told to keep them exactly writes."""
    image = Image.new("RGBA", (width, height))
    pixels = []
    for y in range(height):
        for x in range(width):
            r, g, b = colour(x, y, width, height)
            alpha = 0 if (x + y) % 5 == 0 else (128 if x > width // 2 else 255)
            pixels.append((r, g, b, alpha))
    image.putdata(pixels)
    return image


def path(name):
    return os.path.join(HERE, name)


def reference(name):
    """Pillow's decode of NAME.webp beside it, as PNG."""
    with Image.open(path(name + ".webp")) as image:
        image.load()
        image.save(path(name + ".png"))


def pillow(name, image, **options):
    image.save(path(name + ".webp"), **options)
    reference(name)


def run(*command):
    subprocess.run(command, check=True, capture_output=True)


def cwebp(name, image, *options):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "source.png")
        image.save(source)
        run("cwebp", "-quiet", *options, source, "-o", path(name + ".webp"))
    reference(name)


def webpmux(name, source, *options):
    run("webpmux", *options, path(source + ".webp"), "-o", path(name + ".webp"))
    reference(name)


def exif_bytes():
    """A TIFF structure, as an EXIF chunk holds it (Pillow's own start "Exif\0\0" left out)."""
    exif = Image.Exif()
    exif[0x010F] = "Torvelle test"  # Make
    exif[0x0131] = "make_fixtures.py"  # Software
    return exif.tobytes()[6:]


XMP = (b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf='
       b'"http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about=""'
       b' xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Torvelle</dc:title>'
       b'</rdf:Description></rdf:RDF></x:xmpmeta>')


def chunk(tag, payload):
    pad = b"\x00" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad


def riff(*chunks):
    body = b"WEBP" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def chunks_of(data):
    """The (tag, payload) chunks of a WebP file."""
    found = []
    at = 12
    while at + 8 <= len(data):
        tag = data[at:at + 4]
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        found.append((tag, data[at + 8:at + 8 + size]))
        at += 8 + size + (size & 1)
    return found


def vp8x(flags, width, height):
    return chunk(b"VP8X", bytes([flags, 0, 0, 0]) + (width - 1).to_bytes(3, "little") +
                 (height - 1).to_bytes(3, "little"))


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


def write_bad(name, data):
    with open(os.path.join(BAD, name), "wb") as f:
        f.write(data)


def metadata():
    """The EXIF and XMP payloads the pictures carry, for the tests to compare byte for byte."""
    with open(path("metadata.exif"), "wb") as f:
        f.write(exif_bytes())
    with open(path("metadata.xmp"), "wb") as f:
        f.write(XMP)


def good():
    pillow("pillow-lossy", rgb(), quality=80)
    pillow("pillow-lossless", rgb(), lossless=True)
    pillow("pillow-lossless-square-32", rgb(32, 32), lossless=True)
    pillow("pillow-lossy-alpha", rgba(), quality=80)
    pillow("pillow-lossless-alpha", rgba(), lossless=True)
    pillow("pillow-lossless-alpha-exact", rgba(), lossless=True, exact=True)
    with open(ICC, "rb") as profile:
        pillow("pillow-icc", rgb(), lossless=True, icc_profile=profile.read())
    pillow("pillow-exif-xmp", rgb(), quality=80, exif=exif_bytes(), xmp=XMP)
    cwebp("cwebp-lossy", rgb(), "-q", "75")
    cwebp("cwebp-lossy-17x30", rgb(17, 30), "-q", "90", "-sharp_yuv")
    cwebp("cwebp-lossless", rgb(), "-lossless")
    cwebp("cwebp-lossless-alpha-exact", rgba(), "-lossless", "-exact")
    cwebp("cwebp-lossy-alpha", rgba(), "-q", "75", "-alpha_q", "100")
    exif = path("metadata.exif")
    xmp = path("metadata.xmp")
    with tempfile.TemporaryDirectory() as scratch:
        run("webpmux", "-set", "icc", ICC, path("cwebp-lossless-alpha-exact.webp"), "-o",
            os.path.join(scratch, "icc.webp"))
        run("webpmux", "-set", "exif", exif, os.path.join(scratch, "icc.webp"), "-o",
            os.path.join(scratch, "exif.webp"))
        run("webpmux", "-set", "xmp", xmp, os.path.join(scratch, "exif.webp"), "-o",
            path("webpmux-icc-exif-xmp.webp"))
    reference("webpmux-icc-exif-xmp")


def animations():
    frames = [Image.new("RGB", (8, 8), c) for c in ((200, 30, 30), (30, 200, 30), (30, 30, 200))]
    frames[0].save(os.path.join(BAD, "pillow-animated-3.webp"), save_all=True,
                   append_images=frames[1:], duration=100, loop=0, lossless=True)
    with tempfile.TemporaryDirectory() as scratch:
        names = []
        for i, frame in enumerate(frames[:2]):
            names.append(os.path.join(scratch, f"{i}.png"))
            frame.save(names[-1])
        run("img2webp", "-lossy", *names, "-o", os.path.join(BAD, "img2webp-animated-2.webp"))


def patched():
    lossless = read("pillow-lossless.webp")
    lossy = read("pillow-lossy.webp")
    # Cut in the middle of the picture's data.
    write_bad("cut-lossless.webp", lossless[:len(lossless) // 2])
    write_bad("cut-lossy.webp", lossy[:len(lossy) * 2 // 3])
    # The RIFF header claims more than the file holds, and then less than its chunks take.
    write_bad("riff-size-too-long.webp",
              lossless[:4] + struct.pack("<I", len(lossless) + 100) + lossless[8:])
    write_bad("riff-size-too-short.webp",
              lossless[:4] + struct.pack("<I", len(lossless) - 8 - 20) + lossless[8:])
    # A small lossless picture inside a canvas of 16384 x 16384: 1 GB of pixels claimed by a
    # file of a few hundred bytes. And a canvas past the pixel cap.
    (_, bitstream), = chunks_of(lossless)
    write_bad("canvas-16384x16384.webp", riff(vp8x(0, 16384, 16384), chunk(b"VP8L", bitstream)))
    write_bad("canvas-20000x20000.webp", riff(vp8x(0, 20000, 20000), chunk(b"VP8L", bitstream)))
    # An extended file with metadata and no picture.
    write_bad("no-picture.webp", riff(vp8x(0x08, WIDTH, HEIGHT), chunk(b"EXIF", exif_bytes())))
    # A lossless header of a version that does not exist.
    version = bytearray(bitstream)
    version[4] |= 0x20
    write_bad("lossless-version-1.webp", riff(chunk(b"VP8L", bytes(version))))


if __name__ == "__main__":
    metadata()
    good()
    animations()
    patched()
