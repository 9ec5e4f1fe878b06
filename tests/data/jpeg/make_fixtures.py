#!/usr/bin/python3
"""Writes the JPEG test pictures of this folder and, beside each, what Pillow decodes from it.

Made once and kept: the tests read the files and never run this. Run it again (Debian packages
python3-pil, imagemagick and libjpeg-turbo-progs) only to change the set, then check that the
tests still pass.

Three writers make the pictures: Pillow (chroma subsampling 4:2:0, 4:2:2 and 4:4:4, progressive,
gray, an ICC profile, JFIF density in dots per inch, EXIF orientations big-endian as it writes
them and little-endian as given by hand), cjpeg (arithmetic coding, restart markers, RGB stored
without YCbCr) and ImageMagick (every EXIF orientation, big-endian, a progressive gray picture,
density in dots per centimetre).
For each good picture NAME.jpg, NAME.ppm (or NAME.pgm for gray) holds Pillow's decode of it,
turned upright by ImageOps.exif_transpose: the reference the tests read JPEG files against.

bad/ holds what must be refused: a CMYK picture by Pillow, and files made from a Pillow picture by
cutting or patching a few bytes, as the names say.
"""
import os
import struct
import subprocess
import tempfile

from PIL import Image, ImageCms, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
BAD = os.path.join(HERE, "bad")
WIDTH, HEIGHT = 33, 21


def colour(x, y, width, height):
    """Gradients, a hard diagonal edge and a bright top-left corner: no two orientations alike."""
    if x < 5 and y < 3:
        return (250, 250, 40)
    edge = 60 if x * height > y * width * 2 else 0
    return ((x * 255 // (width - 1)) % 256, (y * 255 // (height - 1) + edge) % 256,
            (128 + 40 * ((x // 4 + y // 4) % 2) - edge) % 256)


def source(width=WIDTH, height=HEIGHT):
    image = Image.new("RGB", (width, height))
    image.putdata([colour(x, y, width, height) for y in range(height) for x in range(width)])
    return image


def path(name):
    return os.path.join(HERE, name)


def reference(name):
    """Pillow's decode of NAME.jpg, upright, beside it."""
    with Image.open(path(name + ".jpg")) as image:
        upright = ImageOps.exif_transpose(image)
        extension = ".pgm" if upright.mode == "L" else ".ppm"
        upright.save(path(name + extension))


def pillow(name, image, **options):
    image.save(path(name + ".jpg"), quality=90, **options)
    reference(name)


def exif_orientation(orientation):
    exif = Image.Exif()
    exif[0x0112] = orientation
    return exif.tobytes()


def little_endian_exif(orientation):
    """Pillow writes EXIF big-endian ("MM"); cameras write either. One IFD0 entry, by hand."""
    entry = struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", 1) + entry + struct.pack("<I", 0)
    return b"Exif\x00\x00" + tiff


def cjpeg(name, *options):
    with tempfile.TemporaryDirectory() as scratch:
        ppm = os.path.join(scratch, "source.ppm")
        source().save(ppm)
        subprocess.run(["cjpeg", "-quality", "90", *options, "-outfile", path(name + ".jpg"),
                        ppm], check=True)
    reference(name)


ORIENT_NAMES = ["TopLeft", "TopRight", "BottomRight", "BottomLeft",
                "LeftTop", "RightTop", "RightBottom", "LeftBottom"]


def magick_orientations():
    """ImageMagick sets the orientation only in an EXIF block it was given: it gets Pillow's
    orientation 1 and writes the picture anew with each orientation, big-endian."""
    with tempfile.TemporaryDirectory() as scratch:
        start = os.path.join(scratch, "start.jpg")
        source().save(start, quality=95, exif=exif_orientation(1))
        for orientation, orient in enumerate(ORIENT_NAMES, start=1):
            name = f"magick-orientation-{orientation}"
            subprocess.run(["convert", start, "-orient", orient, "-quality", "90",
                            path(name + ".jpg")], check=True)
            reference(name)


def magick(name, *options, size=(WIDTH, HEIGHT)):
    with tempfile.TemporaryDirectory() as scratch:
        ppm = os.path.join(scratch, "source.ppm")
        source(*size).save(ppm)
        subprocess.run(["convert", ppm, *options, "-quality", "90", path(name + ".jpg")],
                       check=True)
    reference(name)


def segments_until_frame(data):
    """(marker, offset of the marker) of each segment after SOI, up to the frame header."""
    offset = 2
    while True:
        marker = data[offset + 1]
        yield marker, offset
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return
        offset += 2 + int.from_bytes(data[offset + 2:offset + 4], "big")


def frame_offset(data):
    for marker, offset in segments_until_frame(data):
        if marker in (0xC0, 0xC1, 0xC2):
            return offset
    raise ValueError("no frame header")


def patched(name, start, patch):
    with open(path(start + ".jpg"), "rb") as f:
        data = bytearray(f.read())
    patch(data)
    with open(os.path.join(BAD, name), "wb") as f:
        f.write(data)


def claim_size(width, height):
    def patch(data):
        sof = frame_offset(data)
        data[sof + 5:sof + 7] = height.to_bytes(2, "big")
        data[sof + 7:sof + 9] = width.to_bytes(2, "big")
    return patch


def precision(bits):
    def patch(data):
        data[frame_offset(data) + 4] = bits
    return patch


def frame_marker(marker):
    def patch(data):
        data[frame_offset(data) + 1] = marker
    return patch


def cut(fraction):
    def patch(data):
        del data[int(len(data) * fraction):]
    return patch


def restart_marker_in_scan(data):
    """An RST0 marker amid the scan of a file that has no restart interval: libjpeg-turbo meets
    it as corrupt data."""
    start = data.index(b"\xff\xda")
    scan = start + 2 + int.from_bytes(data[start + 2:start + 4], "big")
    middle = scan + (len(data) - scan) // 2
    data[middle:middle + 2] = b"\xff\xd0"


def make_good():
    pillow("pillow-420", source(), subsampling=2)
    pillow("pillow-422", source(), subsampling=1)
    pillow("pillow-444-dpi", source(), subsampling=0, dpi=(300, 150))
    pillow("pillow-progressive", source(), progressive=True)
    pillow("pillow-gray", source().convert("L"))
    # LittleCMS's own sRGB profile, made here: small, and free of any licence.
    profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    with open(path("lcms-srgb.icc"), "wb") as f:
        f.write(profile)
    pillow("pillow-icc", source(), icc_profile=profile)
    pillow("pillow-orientation-6-dpi", source(), dpi=(300, 150), exif=exif_orientation(6))
    pillow("pillow-orientation-8-little-endian", source(), exif=little_endian_exif(8))
    cjpeg("cjpeg-arithmetic", "-arithmetic")
    cjpeg("cjpeg-restart", "-restart", "1", "-sample", "2x1")
    cjpeg("cjpeg-rgb", "-rgb")
    magick_orientations()
    magick("magick-gray-progressive-17x30", "-colorspace", "Gray", "-interlace", "JPEG",
           size=(17, 30))
    magick("magick-dpcm", "-units", "PixelsPerCentimeter", "-density", "40x20")


def make_bad():
    os.makedirs(BAD, exist_ok=True)
    source().convert("CMYK").save(os.path.join(BAD, "pillow-cmyk.jpg"), quality=90)
    patched("truncated.jpg", "pillow-420", cut(0.6))
    patched("truncated-progressive.jpg", "pillow-progressive", cut(0.6))
    patched("restart-marker-in-scan.jpg", "pillow-444-dpi", restart_marker_in_scan)
    patched("claims-65520x65520.jpg", "pillow-420", claim_size(65520, 65520))
    patched("claims-16384x16384.jpg", "pillow-420", claim_size(16384, 16384))
    patched("precision-12.jpg", "pillow-420", precision(12))
    patched("lossless.jpg", "pillow-420", frame_marker(0xC3))


if __name__ == "__main__":
    make_good()
    make_bad()
