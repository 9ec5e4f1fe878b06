#!/usr/bin/python3
"""Writes the square pictures the window's tests open, and beside each JPEG what Pillow decodes.

Made once and kept: the tests read the files and never run this. Run it again (Debian packages
python3-pil, imagemagick and libjpeg-turbo-progs) only to change the set, then check that the
tests still pass.

The other folders' fixtures are mostly not square, or have no chunks a window user's picture has;
these are square, small, and made by the programs people make pictures with:
- JPEG by Pillow (4:2:0, gray, an ICC profile, an EXIF orientation that turns the picture), by
  ImageMagick (progressive) and by cjpeg (arithmetic coding). For each NAME.jpg, NAME.ppm (or
  NAME.pgm for gray) holds Pillow's upright decode: the reference the tests read the window against.
- PNG by Pillow: a palette logo whose first entry is fully transparent, with a text chunk (as a
  GIF logo converted to PNG has it); RGBA and gray with alpha whose alpha is the same for every
  pixel; a palette whose first two entries have one colour, both used (refused by the window);
  and by ImageMagick: RGB with an ICC profile and text chunks.
- WebP, GIF and TIFF: a lossless WebP by Pillow and a lossy one by cwebp (saved as PNG), a GIF
  logo with a transparent entry by Pillow, an RGB TIFF (deflate) by Pillow, a min-is-white gray
  TIFF and a 16-bit RGB TIFF (refused by the window) by ImageMagick. For each, NAME.ppm (or
  NAME.pgm) holds Pillow's decode: the colours the window must show.
"""
import os
import subprocess
import tempfile

from PIL import Image, ImageCms, ImageOps, PngImagePlugin

HERE = os.path.dirname(os.path.abspath(__file__))


def path(name):
    return os.path.join(HERE, name)


def colour(x, y, side):
    """Gradients and a hard diagonal edge, with a bright corner: no two turns of it alike."""
    if x < 4 and y < 2:
        return (250, 250, 40)
    edge = 60 if x > 2 * y else 0
    return ((x * 255 // (side - 1)) % 256, (y * 255 // (side - 1) + edge) % 256,
            (128 + 40 * ((x // 4 + y // 4) % 2) - edge) % 256)


def source(side):
    image = Image.new("RGB", (side, side))
    image.putdata([colour(x, y, side) for y in range(side) for x in range(side)])
    return image


def reference(name):
    """Pillow's decode of NAME.jpg, upright, beside it."""
    with Image.open(path(name + ".jpg")) as image:
        upright = ImageOps.exif_transpose(image)
        upright.save(path(name + (".pgm" if upright.mode == "L" else ".ppm")))


def exif_orientation(orientation):
    exif = Image.Exif()
    exif[0x0112] = orientation
    return exif.tobytes()


def make_jpegs():
    profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    pillow = {
        "pillow-420-24": (source(24), dict(subsampling=2)),
        "pillow-gray-16": (source(16).convert("L"), {}),
        "pillow-icc-20": (source(20), dict(icc_profile=profile)),
        "pillow-orientation-6-18": (source(18), dict(exif=exif_orientation(6))),
    }
    for name, (image, options) in pillow.items():
        image.save(path(name + ".jpg"), quality=90, **options)
        reference(name)
    with tempfile.TemporaryDirectory() as scratch:
        ppm = os.path.join(scratch, "source.ppm")
        source(20).save(ppm)
        subprocess.run(["convert", ppm, "-interlace", "JPEG", "-quality", "85",
                        path("magick-progressive-20.jpg")], check=True)
        reference("magick-progressive-20")
        source(16).save(ppm)
        subprocess.run(["cjpeg", "-arithmetic", "-quality", "90", "-outfile",
                        path("cjpeg-arithmetic-16.jpg"), ppm], check=True)
        reference("cjpeg-arithmetic-16")


def text(**entries):
    info = PngImagePlugin.PngInfo()
    for key, value in entries.items():
        info.add_text(key, value)
    return info


def make_pngs():
    # A logo: a transparent background (entry 0) around a ring of three colours.
    logo = Image.new("P", (16, 16))
    logo.putpalette([255, 255, 255, 200, 30, 30, 30, 120, 200, 250, 200, 0])
    logo.putdata([0 if (x - 7.5) ** 2 + (y - 7.5) ** 2 > 49 else 1 + (x + y) % 3
                  for y in range(16) for x in range(16)])
    logo.save(path("pillow-logo-trns-16.png"), transparency=0, pnginfo=text(Title="Logo"))

    opaque = source(12).convert("RGBA")
    opaque.save(path("pillow-rgba-opaque-12.png"), pnginfo=text(Software="Pillow"))

    half = source(10).convert("L")
    half.putalpha(128)
    half.save(path("pillow-graya-half-10.png"))

    repeated = Image.new("P", (8, 8))
    repeated.putpalette([90, 90, 90, 90, 90, 90, 10, 200, 10])
    repeated.putdata([(x + y) % 3 for y in range(8) for x in range(8)])
    repeated.save(path("pillow-repeated-palette-8.png"))

    with tempfile.TemporaryDirectory() as scratch:
        ppm = os.path.join(scratch, "source.ppm")
        icc = os.path.join(scratch, "srgb.icc")
        source(14).save(ppm)
        with open(icc, "wb") as f:
            f.write(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
        subprocess.run(["convert", ppm, "-profile", icc, "-set", "comment", "made by ImageMagick",
                        "-define", "png:exclude-chunks=date,time", "PNG24:" +
                        path("magick-rgb-icc-14.png")], check=True)


def decoded_beside(file_name):
    """Pillow's decode of a WebP, GIF or TIFF file, beside it as NAME.ppm or NAME.pgm."""
    name, _ = os.path.splitext(file_name)
    with Image.open(path(file_name)) as image:
        gray = image.mode in ("L", "1")
        image.convert("L" if gray else "RGB").save(path(name + (".pgm" if gray else ".ppm")))


def make_others():
    source(16).save(path("pillow-lossless-16.webp"), lossless=True)
    decoded_beside("pillow-lossless-16.webp")

    logo = Image.new("P", (16, 16))
    logo.putpalette([255, 255, 255, 200, 30, 30, 30, 120, 200, 250, 200, 0])
    logo.putdata([0 if (x - 7.5) ** 2 + (y - 7.5) ** 2 > 49 else 1 + (x + y) % 3
                  for y in range(16) for x in range(16)])
    logo.save(path("pillow-logo-trns-16.gif"), transparency=0)
    decoded_beside("pillow-logo-trns-16.gif")

    source(16).save(path("pillow-rgb-16.tif"), compression="tiff_adobe_deflate")
    decoded_beside("pillow-rgb-16.tif")

    with tempfile.TemporaryDirectory() as scratch:
        ppm = os.path.join(scratch, "source.ppm")
        source(16).save(ppm)
        subprocess.run(["cwebp", "-quiet", "-q", "80", ppm, "-o", path("cwebp-lossy-16.webp")],
                       check=True)
        decoded_beside("cwebp-lossy-16.webp")
        subprocess.run(["convert", ppm, "-colorspace", "gray", "-define",
                        "quantum:polarity=min-is-white", "-compress", "lzw",
                        path("magick-gray-min-is-white-16.tif")], check=True)
        decoded_beside("magick-gray-min-is-white-16.tif")
        subprocess.run(["convert", ppm, "-depth", "16", "-compress", "zip",
                        path("magick-rgb16-16.tif")], check=True)


make_jpegs()
make_pngs()
make_others()
