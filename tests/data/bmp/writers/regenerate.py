#!/usr/bin/python3
"""Makes the BMP files from other writers, ImageMagick's decode of each (<name>.ppm) and MANIFEST.

Run from anywhere: python3 regenerate.py [--check]. Needs imagemagick, graphicsmagick, python3-pil,
ffmpeg and netpbm; the tests only read what it leaves here. The files the tools cannot make (RLE4,
rows padded inside literals, top-down rows, short palettes) are written byte by byte below, the
way ImageMagick lays out its own run-length rows. With --check it also decodes every file with
GraphicsMagick and Pillow and reports where they disagree with ImageMagick.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERT = os.environ.get("CONVERT", "/usr/bin/convert")
GM = os.environ.get("GM", "gm")


def run(*args, stdin=None, stdout=None):
    subprocess.run(args, check=True, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL)


def source_picture(n):
    """Square, with a shape near each corner so a flip or shift of rows shows."""
    image = Image.new("RGB", (n, n))
    pixels = image.load()
    for y in range(n):
        for x in range(n):
            checker = 128 if (x // 8 + y // 8) % 2 else 40
            pixels[x, y] = (x * 255 // (n - 1), y * 255 // (n - 1), checker)
    draw = ImageDraw.Draw(image)
    draw.ellipse((n // 8, n // 8, n // 2, n // 2), fill=(250, 240, 30))
    draw.rectangle((n * 5 // 8, n // 10, n - 3, n // 3), fill=(20, 200, 60))
    draw.polygon([(2, n - 3), (n // 3, n * 2 // 3), (n // 2, n - 3)], fill=(200, 30, 200))
    return image


def source_file(work, n, suffix="png"):
    path = os.path.join(work, f"source-{n}.{suffix}")
    if not os.path.exists(path):
        source_picture(n).save(path)
    return path


# --- written byte by byte -------------------------------------------------------------------


def bmp_bytes(width, height, bits, palette, pixels, compression=0, colours_used=None):
    """A BITMAPINFOHEADER file; `pixels` is the stored pixel data as it goes in the file."""
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(palette_bytes)
    used = len(palette) if colours_used is None else colours_used
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, used, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette_bytes + pixels


def indexed(n, colours):
    """The source picture reduced to `colours` entries: palette, rows of indices top row first."""
    reduced = source_picture(n).quantize(colours, dither=Image.Dither.NONE)
    flat = reduced.getpalette()[: 3 * colours]
    palette = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
    data = list(reduced.getdata())
    assert len(palette) == colours and max(data) < colours
    return palette, [data[y * n:(y + 1) * n] for y in range(n)]


def pack_row(row, bits):
    """One uncompressed row, padded to 4 bytes."""
    per_byte = 8 // bits if bits < 8 else 1
    out = bytearray()
    if bits == 24:
        for (r, g, b) in row:
            out += bytes((b, g, r))
    elif bits == 8:
        out += bytes(row)
    else:
        for i in range(0, len(row), per_byte):
            byte = 0
            for j, value in enumerate(row[i:i + per_byte]):
                byte |= value << (8 - bits * (j + 1))
            out.append(byte)
    out += bytes(-len(out) % 4)
    return bytes(out)


def padded_row_pixels(row, bits):
    """The row lengthened by the pixels that fill its 4-byte padding, as ImageMagick encodes."""
    per_row = len(pack_row(row, bits)) * 8 // bits
    return list(row) + [0] * (per_row - len(row))


def rle_row(values, fourbits, literal_at_end):
    """Runs of equal values and literals of unequal ones; with literal_at_end the row's tail
    (padding included) goes out as one literal."""
    out = bytearray()
    tail = len(values) - 12 if literal_at_end else len(values)
    i = 0
    while i < tail:
        run = 1
        while i + run < tail and run < 255 and values[i + run] == values[i]:
            run += 1
        if run >= 3 or tail - i < 3:
            out += bytes((run, values[i] * 17 if fourbits else values[i]))
            i += run
            continue
        end = i
        while end < tail and end - i < 254 and not (
                end + 2 < tail and values[end] == values[end + 1] == values[end + 2]):
            end += 1
        out += literal(values[i:end], fourbits)
        i = end
    if literal_at_end:
        out += literal(values[tail:], fourbits)
    return bytes(out)


def literal(values, fourbits):
    if len(values) < 3:
        return b"".join(bytes((1, v * 17 if fourbits else v)) for v in values)
    if fourbits:
        nibbles = list(values) + [0] * (len(values) % 2)
        data = bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
    else:
        data = bytes(values)
    return bytes((0, len(values))) + data + bytes(len(data) % 2)


def rle_file(n, fourbits, literal_at_end):
    palette, rows = indexed(n, 16 if fourbits else 24)
    bits = 4 if fourbits else 8
    stream = bytearray()
    for row in reversed(rows):
        stream += rle_row(padded_row_pixels(row, bits), fourbits, literal_at_end) + b"\0\0"
    stream += b"\0\1"
    return bmp_bytes(n, n, bits, palette, bytes(stream), compression=2 if fourbits else 1)


def plain_file(n, bits, colours, top_down=False, colours_used=None):
    if bits == 24:
        image = source_picture(n)
        data = list(image.getdata())
        palette, rows = [], [data[y * n:(y + 1) * n] for y in range(n)]
    else:
        palette, rows = indexed(n, colours)
    stored = rows if top_down else list(reversed(rows))
    pixels = b"".join(pack_row(row, bits) for row in stored)
    return bmp_bytes(n, -n if top_down else n, bits, palette, pixels, colours_used=colours_used)


def one_colour_file(n):
    """1 bit with a single palette entry: every pixel is entry 0."""
    return bmp_bytes(n, n, 1, [(30, 120, 200)], bytes(len(pack_row([0] * n, 1)) * n))


def crafted(maker):
    def make(work, out):
        with open(out, "wb") as file:
            file.write(maker())
    return make


# --- written by the tools -------------------------------------------------------------------


def imagemagick(n, prefix, *options):
    """prefix: ImageMagick's output format ("BMP3:", "BMP2:"), or "" for its default."""
    def make(work, out):
        run(CONVERT, source_file(work, n), *options, prefix + out)
    return make


def imagemagick_with_profile(n):
    """ImageMagick's default BMP (V5) of a picture with LittleCMS's own sRGB profile, made here."""
    def make(work, out):
        from PIL import ImageCms
        profile = os.path.join(work, "lcms-srgb.icc")
        with open(profile, "wb") as file:
            file.write(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
        run(CONVERT, source_file(work, n), "-profile", profile, out)
    return make


def graphicsmagick(n, *options):
    def make(work, out):
        run(GM, "convert", source_file(work, n), *options, out)
    return make


def pillow(n, mode):
    def make(work, out):
        image = source_picture(n)
        if mode == "P":
            image = image.quantize(40)
        elif mode != "RGB":
            image = image.convert(mode)
        image.save(out, "BMP")
    return make


def ffmpeg(n, pixel_format):
    def make(work, out):
        run("ffmpeg", "-y", "-loglevel", "error", "-i", source_file(work, n), "-pix_fmt",
            pixel_format, out)
    return make


def netpbm(n, pipeline, *options):
    """pipeline: shell commands between the source (PPM on standard input) and ppmtobmp."""
    def make(work, out):
        ppm = source_file(work, n, "ppm")
        command = f"< '{ppm}' {pipeline} | ppmtobmp {' '.join(options)} > '{out}'"
        subprocess.run(command, shell=True, check=True, stderr=subprocess.DEVNULL)
    return make


FIXTURES = [
    ("im-rle8-98", "ImageMagick", imagemagick(98, "BMP3:", "-colors", "20", "-compress", "RLE")),
    ("im-rle8-90", "ImageMagick", imagemagick(90, "BMP3:", "-colors", "20", "-compress", "RLE")),
    ("im-rle8-33", "ImageMagick", imagemagick(33, "BMP3:", "-colors", "20", "-compress", "RLE")),
    ("im-rle8-35", "ImageMagick", imagemagick(35, "BMP3:", "-colors", "20", "-compress", "RLE")),
    ("im-pal4-33", "ImageMagick", imagemagick(33, "BMP3:", "-colors", "12")),
    ("im-pal1-33", "ImageMagick", imagemagick(33, "BMP3:", "-monochrome")),
    ("im-os2-pal8-33", "ImageMagick", imagemagick(33, "BMP2:", "-colors", "20")),
    ("im-rgb24-v5-33", "ImageMagick", imagemagick(33, "")),
    ("im-rgb24-v5-icc-33", "ImageMagick", imagemagick_with_profile(33)),
    ("im-rgb565-v5-33", "ImageMagick", imagemagick(33, "", "-define", "bmp:subtype=RGB565")),
    ("gm-rle8-98", "GraphicsMagick", graphicsmagick(98, "-colors", "200")),
    ("gm-rle8-90", "GraphicsMagick", graphicsmagick(90, "-colors", "200")),
    ("gm-pal4-35", "GraphicsMagick", graphicsmagick(35, "-colors", "12")),
    ("gm-pal1-33", "GraphicsMagick", graphicsmagick(33, "-monochrome")),
    ("gm-rgb24-33", "GraphicsMagick", graphicsmagick(33)),
    ("pil-pal8-33", "Pillow", pillow(33, "P")),
    ("pil-gray8-33", "Pillow", pillow(33, "L")),
    ("pil-pal1-33", "Pillow", pillow(33, "1")),
    ("pil-rgb24-33", "Pillow", pillow(33, "RGB")),
    ("ff-bgr24-33", "ffmpeg", ffmpeg(33, "bgr24")),
    ("ff-bgra-33", "ffmpeg", ffmpeg(33, "bgra")),
    ("ff-rgb565-33", "ffmpeg", ffmpeg(33, "rgb565le")),
    ("ff-rgb555-33", "ffmpeg", ffmpeg(33, "rgb555le")),
    ("ff-rgb444-33", "ffmpeg", ffmpeg(33, "rgb444le")),
    ("ff-pal8-33", "ffmpeg", ffmpeg(33, "pal8")),
    ("ff-gray-33", "ffmpeg", ffmpeg(33, "gray")),
    ("ff-monob-33", "ffmpeg", ffmpeg(33, "monob")),
    ("pbm-pal1-33", "netpbm",
     netpbm(33, "ppmtopgm | pamditherbw -randomseed=7 | pamtopnm", "-bpp", "1")),
    ("pbm-pal4-33", "netpbm", netpbm(33, "ppmquant 12", "-bpp", "4")),
    ("pbm-pal8-33", "netpbm", netpbm(33, "ppmquant 100", "-bpp", "8")),
    ("pbm-rgb24-33", "netpbm", netpbm(33, "cat", "-bpp", "24")),
    ("pbm-os2-pal8-33", "netpbm", netpbm(33, "ppmquant 100", "-os2", "-bpp", "8")),
    ("py-rle4-90", "regenerate.py", crafted(lambda: rle_file(90, True, False))),
    ("py-rle4-33", "regenerate.py", crafted(lambda: rle_file(33, True, True))),
    ("py-rle8-35", "regenerate.py", crafted(lambda: rle_file(35, False, True))),
    ("py-topdown-rgb24-33", "regenerate.py", crafted(lambda: plain_file(33, 24, 0, True))),
    ("py-topdown-pal8-33", "regenerate.py", crafted(lambda: plain_file(33, 8, 30, True))),
    ("py-topdown-pal4-33", "regenerate.py", crafted(lambda: plain_file(33, 4, 16, True))),
    ("py-topdown-pal1-33", "regenerate.py", crafted(lambda: plain_file(33, 1, 2, True))),
    ("py-short-pal1-33", "regenerate.py", crafted(lambda: one_colour_file(33))),
    ("py-short-pal4-33", "regenerate.py", crafted(lambda: plain_file(33, 4, 5))),
    ("py-short-pal8-33", "regenerate.py", crafted(lambda: plain_file(33, 8, 20))),
]


# --- what each file holds -------------------------------------------------------------------

COMPRESSION = {0: "none", 1: "rle8", 2: "rle4", 3: "bitfields", 6: "bitfields"}


def describe(path):
    """bits, compression, rows, palette entries a pixel can address, header size."""
    with open(path, "rb") as file:
        data = file.read()
    offset, header = struct.unpack_from("<II", data, 10)
    if header == 12:
        _, height, _, bits = struct.unpack_from("<HhHH", data, 18)
        compression, used, entry, masks = 0, 0, 3, 0
    else:
        _, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
        used = struct.unpack_from("<I", data, 46)[0]
        entry = 4
        masks = 12 if compression == 3 and header == 40 else 0
    room = (offset - 14 - header - masks) // entry
    entries = used if used else room
    if bits <= 8:
        entries = min(entries, 1 << bits, room)
    rows = "top-down" if height < 0 else "bottom-up"
    return bits, COMPRESSION[compression], rows, entries, header


def tool_versions():
    def first_line(*command, stream="stdout"):
        done = subprocess.run(command, capture_output=True, text=True)
        return (done.stdout if stream == "stdout" else done.stderr).splitlines()[0]
    import PIL
    return {
        "ImageMagick": first_line(CONVERT, "-version").split()[2],
        "GraphicsMagick": first_line(GM, "version").split()[1],
        "Pillow": PIL.__version__,
        "ffmpeg": first_line("ffmpeg", "-version").split()[2],
        "netpbm": first_line("ppmtobmp", "-version", stream="stderr").split()[-1],
        "regenerate.py": "1",
    }


def reference(bmp, ppm):
    run(CONVERT, bmp, "-depth", "8", "ppm:" + ppm)


def write_manifest(versions):
    lines = [
        "# BMP files from other writers; <name>.ppm beside each is ImageMagick's decode of it.",
        "# Made by regenerate.py. Columns: file, writer-version, bits per pixel, compression,",
        "# row order, palette entries a pixel can address (0: none), header size in bytes.",
    ]
    for name, writer, _ in FIXTURES:
        bits, compression, rows, entries, header = describe(os.path.join(HERE, name + ".bmp"))
        lines.append(f"{name + '.bmp':24} {writer + '-' + versions[writer]:28} {bits:2} "
                     f"{compression:9} {rows:9} {entries:3} {header:3}")
    with open(os.path.join(HERE, "MANIFEST"), "w") as file:
        file.write("\n".join(lines) + "\n")


def read_ppm(data):
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    return data[position + 1:]


def check():
    """Where GraphicsMagick or Pillow decode a file otherwise than ImageMagick did."""
    for name, _, _ in FIXTURES:
        with open(os.path.join(HERE, name + ".ppm"), "rb") as file:
            ours = read_ppm(file.read())
        theirs = {
            "GraphicsMagick": read_ppm(subprocess.run(
                [GM, "convert", os.path.join(HERE, name + ".bmp"), "-depth", "8", "ppm:-"],
                capture_output=True, check=True).stdout),
        }
        try:
            with Image.open(os.path.join(HERE, name + ".bmp")) as image:
                theirs["Pillow"] = image.convert("RGB").tobytes()
        except Exception as error:  # Pillow reads fewer kinds of BMP; say which
            print(f"{name}: Pillow cannot read it ({error})")
        for reader, pixels in theirs.items():
            worst = max((abs(a - b) for a, b in zip(ours, pixels)), default=0)
            if len(pixels) != len(ours) or worst:
                print(f"{name}: {reader} differs by up to {worst}")


# regenerate.py [--check] [--only NAME...]: --only remakes the files named and keeps the others.
def main():
    work = tempfile.mkdtemp()
    try:
        only = sys.argv[sys.argv.index("--only") + 1:] if "--only" in sys.argv else None
        for name, _, make in FIXTURES:
            if only and name not in only:
                continue
            out = os.path.join(HERE, name + ".bmp")
            make(work, out)
            reference(out, os.path.join(HERE, name + ".ppm"))
        write_manifest(tool_versions())
        if "--check" in sys.argv:
            check()
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
