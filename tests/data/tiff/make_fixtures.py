#!/usr/bin/python3
"""Writes the TIFF test pictures of this folder and, beside each, the samples another reader gets.

Made once and kept: the tests read the files and never run this. Run it again (Debian packages
python3-pil, imagemagick and libtiff-tools) only to change the set, then check that the tests
still pass.

Three writers make the pictures: Pillow (8-bit RGB, gray, palette, RGBA, gray with alpha, 1-bit
and 16-bit gray, each compression it writes, an ICC profile, a resolution, text tags, XMP and a private tag),
ImageMagick (16-bit RGB, RGBA and gray, separate planes, 2- and 4-bit gray, 1-, 2-, 4- and 8-bit palettes,
associated alpha, min-is-white gray, CCITT Group 4, predictor 2, an orientation, a resolution in
centimetres) and tiffcp, which rewrites some of those tiled, with separate planes, as BigTIFF,
big-endian, with LZMA, ZSTD, CCITT Group 3 or predictor 2, or in strips of a few rows. One is
patched by hand: deflate under its old code, 32946.

Beside each good picture NAME.tif, NAME.pam holds its samples as the program's exchange form
keeps them: one byte a sample up to 8 bits, two big-endian bytes for 16 bits, MAXVAL telling the
depth; gray as it looks (a min-is-white picture is turned round), palette pictures as indices,
with their colours in NAME.pal (three bytes an entry). They come from Pillow's decode, brought
back to the stored depth where Pillow widens it (its 1-, 2- and 4-bit gray become 8 bits, exactly
scaled). Pillow narrows 16-bit colour to 8 bits, so for those pictures NAME.pam holds the samples
this script wrote. Every reference is checked against the file once more, with no decoder of its
own: tiffcp writes an uncompressed copy, whose strips are read here byte by byte.

bad/ holds what must be refused: several pages, CMYK, YCbCr, Lab, floating point, signed and
32-bit samples, JPEG compression, an extra sample of no stated meaning, a palette with alpha, and
files patched by hand as their names say (a claimed size, directories that loop, strips past the
end of the file).
"""
import os
import struct
import subprocess
import tempfile

from PIL import Image, TiffImagePlugin, TiffTags

HERE = os.path.dirname(os.path.abspath(__file__))
BAD = os.path.join(HERE, "bad")
ICC = os.path.join(HERE, "..", "jpeg", "lcms-srgb.icc")
WIDTH, HEIGHT = 33, 21


def path(name):
    return os.path.join(HERE, name)


def colour(x, y):
    """Gradients, a hard diagonal edge and a bright top-left corner, as in the JPEG pictures."""
    if x < 5 and y < 3:
        return (250, 250, 40)
    edge = 60 if x * HEIGHT > y * WIDTH * 2 else 0
    return ((x * 255 // (WIDTH - 1)) % 256, (y * 255 // (HEIGHT - 1) + edge) % 256,
            (128 + 40 * ((x // 4 + y // 4) % 2) - edge) % 256)


def alpha(x, y):
    return (x * 7 + y * 11) % 256 if (x + y) % 5 else (0 if x % 2 else 255)


def wide(x, y, channel):
    """16-bit samples that use every bit: no multiple of 257, so narrowing would show."""
    return (x * 1987 + y * 3001 + channel * 7919 + x * y * 13) % 65536


def rgb8(width=WIDTH, height=HEIGHT):
    image = Image.new("RGB", (width, height))
    image.putdata([colour(x, y) for y in range(height) for x in range(width)])
    return image


def rgba8():
    image = Image.new("RGBA", (WIDTH, HEIGHT))
    image.putdata([colour(x, y) + (alpha(x, y),) for y in range(HEIGHT) for x in range(WIDTH)])
    return image


# --- PAM files: the references, and 16-bit sources for ImageMagick --------------------------------

TUPLE_TYPES = {1: "GRAYSCALE", 2: "GRAYSCALE_ALPHA", 3: "RGB", 4: "RGB_ALPHA"}


def write_pam(file, width, height, depth, maxval, samples, tuple_type=None):
    header = (f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH {depth}\nMAXVAL {maxval}\n"
              f"TUPLTYPE {tuple_type or TUPLE_TYPES[depth]}\nENDHDR\n")
    size = 2 if maxval > 255 else 1
    with open(file, "wb") as f:
        f.write(header.encode("ascii"))
        f.write(b"".join(v.to_bytes(size, "big") for v in samples))


def wide_samples(depth):
    """Row-major samples of a 16-bit picture of `depth` channels, the last one alpha when even."""
    samples = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            for c in range(depth):
                last_alpha = depth in (2, 4) and c == depth - 1
                samples.append(alpha(x, y) * 257 if last_alpha else wide(x, y, c))
    return samples


# --- An uncompressed TIFF read by hand, to check every reference ----------------------------------

def plain_samples(file):
    """(width, height, samples per pixel, bits, photometric, samples) of `file`, read from an
    uncompressed copy in strips that tiffcp writes (with the planes as they are: tiffcp puts
    16-bit planes together no more than compressed ones)."""
    with tempfile.TemporaryDirectory() as scratch:
        plain = os.path.join(scratch, "plain.tif")
        subprocess.run(["tiffcp", "-c", "none", "-s", "-f", "msb2lsb", file, plain], check=True)
        with open(plain, "rb") as f:
            data = f.read()
    order = "<" if data[:2] == b"II" else ">"
    ifd = struct.unpack(order + "I", data[4:8])[0]
    count = struct.unpack(order + "H", data[ifd:ifd + 2])[0]
    tags = {}
    for i in range(count):
        entry = data[ifd + 2 + 12 * i:ifd + 14 + 12 * i]
        tag, kind, n = struct.unpack(order + "HHI", entry[:8])
        size = {3: 2, 4: 4}.get(kind, 1)
        at = 8 + ifd + 2 + 12 * i if n * size <= 4 else struct.unpack(order + "I", entry[8:])[0]
        if kind in (3, 4):
            tags[tag] = list(struct.unpack(order + ("H" if kind == 3 else "I") * n,
                                           data[at:at + n * size]))
    width, height = tags[256][0], tags[257][0]
    bits = tags.get(258, [1])[0]
    spp = tags.get(277, [1])[0]
    rows = tags.get(278, [height])[0]
    planes = spp if tags.get(284, [1])[0] == 2 else 1
    per_row = width * spp // planes
    row_bytes = (per_row * bits + 7) // 8
    strips_per_plane = (height + rows - 1) // rows
    plane_samples = []
    for plane in range(planes):
        samples = []
        for strip in range(strips_per_plane):
            offset = tags[273][plane * strips_per_plane + strip]
            for r in range(min(rows, height - strip * rows)):
                row = data[offset + r * row_bytes:offset + (r + 1) * row_bytes]
                samples += row_samples(row, per_row, bits, order)
        plane_samples.append(samples)
    together = [plane_samples[i % planes][i // planes] for i in range(width * height * spp)]
    return width, height, spp, bits, tags[262][0], together


def row_samples(row, count, bits, order):
    if bits == 16:
        return list(struct.unpack(order + "H" * count, row[:2 * count]))
    if bits == 8:
        return list(row[:count])
    per_byte = 8 // bits
    return [(row[i // per_byte] >> (8 - bits * (i % per_byte + 1))) & ((1 << bits) - 1)
            for i in range(count)]


# --- References ----------------------------------------------------------------------------------

def pillow_samples(image, bits):
    """Pillow's decode as samples at the stored depth, row-major."""
    if image.mode in ("I;16", "I;16B", "I;16L"):
        return list(image.getdata())
    if image.mode == "1":
        return [v // 255 for v in image.getdata()]
    data = list(image.getdata())
    flat = [v for pixel in data for v in pixel] if isinstance(data[0], tuple) else data
    if image.mode == "L" and bits < 8:
        scale = 255 // ((1 << bits) - 1)
        assert all(v % scale == 0 for v in flat), "Pillow's gray is no exact scaling"
        return [v // scale for v in flat]
    return flat


def reference(name, source=None, as_stored=False):
    """NAME.pam (and NAME.pal for a palette) beside NAME.tif: Pillow's decode, or `source` (the
    16-bit samples written) where Pillow narrows them; checked against the stored samples.
    `as_stored` keeps the samples as the file holds them where Pillow changes them: it divides the
    colours of associated alpha by it (rounding them; its alpha is checked), and it half turns a
    picture by its orientation tag (mirrored, its sides kept: nothing to check)."""
    file = path(name + ".tif")
    width, height, spp, bits, photometric, stored = plain_samples(file)
    maximum = (1 << bits) - 1
    looks = list(stored)
    if photometric == 0:  # min-is-white: the gray sample turned round, alpha as it is
        looks = [maximum - v if i % spp == 0 else v for i, v in enumerate(stored)]
    if source is not None:
        samples = source
    elif as_stored:
        with Image.open(file) as image:
            if image.mode == "RGBA":
                assert [p[3] for p in image.getdata()] == stored[3::4]
        samples = stored
    else:
        with Image.open(file) as image:
            samples = pillow_samples(image, bits)
            palette = image.getpalette() if image.mode == "P" else None
        if palette is not None:
            with open(path(name + ".pal"), "wb") as f:
                f.write(bytes(palette[:3 * (1 << bits)]))
    assert samples == looks, name + ": the reference differs from the stored samples"
    write_pam(path(name + ".pam"), width, height, spp, maximum, samples,
              "INDEX" if photometric == 3 else None)


def pillow(name, image, **options):
    image.save(path(name + ".tif"), **options)
    reference(name)


def magick(name, source, *options, wide_source=None, as_stored=False):
    """ImageMagick's TIFF of `source` (a picture or 16-bit PAM samples of `wide_source` depth)."""
    with tempfile.TemporaryDirectory() as scratch:
        if wide_source:
            start = os.path.join(scratch, "source.pam")
            write_pam(start, WIDTH, HEIGHT, wide_source, 65535, source)
        else:
            start = os.path.join(scratch, "source.png")
            source.save(start)
        subprocess.run(["convert", start, *options, path(name + ".tif")], check=True)
    reference(name, source if wide_source else None, as_stored)


def tiffcp(name, start, *options, wide_source=None):
    subprocess.run(["tiffcp", *options, path(start + ".tif"), path(name + ".tif")], check=True)
    reference(name, wide_source)


def colours(count):
    """A picture of `count` colours, in bands: ImageMagick gives it a palette of as few bits."""
    table = [(255, 0, 0), (0, 0, 255), (0, 200, 0), (250, 250, 40), (90, 30, 160), (0, 0, 0),
             (255, 255, 255), (20, 140, 140)]
    table += [(16 * i, 255 - 16 * i, (97 * i) % 256) for i in range(count)]
    image = Image.new("RGB", (WIDTH, HEIGHT))
    image.putdata([table[(x // 3 + y // 2) % count] for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def make_pillow():
    pillow("pillow-rgb8", rgb8())
    pillow("pillow-rgb8-lzw", rgb8(), compression="tiff_lzw")
    pillow("pillow-rgb8-deflate", rgb8(), compression="tiff_deflate")
    pillow("pillow-rgb8-adobe-deflate", rgb8(), compression="tiff_adobe_deflate")
    pillow("pillow-rgb8-packbits", rgb8(), compression="packbits")
    pillow("pillow-rgb8-square-24", rgb8(24, 24), compression="tiff_lzw")
    pillow("pillow-gray8", rgb8().convert("L"))
    pillow("pillow-gray1", rgb8().convert("1"))
    gray16 = Image.new("I;16", (WIDTH, HEIGHT))
    gray16.putdata([wide(x, y, 0) for y in range(HEIGHT) for x in range(WIDTH)])
    pillow("pillow-gray16", gray16)
    pillow("pillow-palette8", rgb8().convert("P", palette=Image.ADAPTIVE, colors=40))
    pillow("pillow-rgba", rgba8(), compression="tiff_adobe_deflate")
    pillow("pillow-gray-alpha", rgba8().convert("LA"))
    with open(ICC, "rb") as f:
        profile = f.read()
    pillow("pillow-icc", rgb8(), compression="tiff_lzw", icc_profile=profile)
    pillow("pillow-tags", rgb8(), compression="packbits", dpi=(300, 150), tiffinfo={
        269: "scan 12", 270: "A test picture", 271: "Maker", 272: "Model 7",
        305: "Pillow", 306: "2024:05:06 07:08:09", 315: "Ann Artist", 33432: "(c) nobody"})
    # A private tag no program knows, and XMP, which Pillow writes as bytes.
    private = TiffImagePlugin.ImageFileDirectory_v2()
    private[65000] = "private note"
    private.tagtype[65000] = TiffTags.ASCII
    private[700] = b"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"
    private.tagtype[700] = TiffTags.BYTE
    pillow("pillow-private-tag", rgb8().convert("L"), tiffinfo=private)


def make_magick():
    magick("magick-rgb16", wide_samples(3), "-depth", "16", wide_source=3)
    magick("magick-rgb16-lzw-predictor", wide_samples(3), "-depth", "16", "-compress", "LZW",
           "-define", "tiff:predictor=2", wide_source=3)
    magick("magick-rgb16-separate", wide_samples(3), "-depth", "16", "-interlace", "Plane",
           wide_source=3)
    magick("magick-rgba16-zip", wide_samples(4), "-depth", "16", "-compress", "Zip",
           wide_source=4)
    magick("magick-gray16", wide_samples(1), "-depth", "16", wide_source=1)
    magick("magick-gray-alpha16", wide_samples(2), "-depth", "16", wide_source=2)
    magick("magick-rgb8-zip", rgb8(), "-depth", "8", "-compress", "Zip")
    magick("magick-gray2", rgb8(), "-colorspace", "Gray", "-depth", "2")
    magick("magick-gray4", rgb8(), "-colorspace", "Gray", "-depth", "4")
    magick("magick-gray8-min-is-white", rgb8(), "-colorspace", "Gray", "-depth", "8",
           "-define", "quantum:polarity=min-is-white")
    magick("magick-gray1-group4", rgb8(), "-monochrome", "-compress", "Group4")
    magick("magick-rgba-associated", rgba8(), "-depth", "8", "-define", "tiff:alpha=associated",
           as_stored=True)
    for count, bits in ((2, 1), (4, 2), (16, 4), (100, 8)):
        magick(f"magick-palette{bits}", colours(count), "-type", "Palette", "-depth", "8")
    magick("magick-orientation-6", rgb8(), "-depth", "8", "-orient", "RightTop",
           as_stored=True)
    magick("magick-dpcm", rgb8(), "-depth", "8", "-units", "PixelsPerCentimeter",
           "-density", "40x20")


def make_tiffcp():
    rgb16 = wide_samples(3)
    tiffcp("tiffcp-tiled", "pillow-rgb8", "-t", "-w", "16", "-l", "16", "-c", "lzw")
    tiffcp("tiffcp-separate", "pillow-rgb8", "-p", "separate", "-c", "packbits")
    tiffcp("tiffcp-tiled16", "magick-rgb16", "-t", "-w", "16", "-l", "32", "-c", "zip:2",
           wide_source=rgb16)
    tiffcp("tiffcp-tiled-separate", "pillow-rgb8", "-t", "-w", "32", "-l", "16", "-p",
           "separate", "-c", "zip")
    tiffcp("tiffcp-strips-of-4", "pillow-rgba", "-r", "4", "-c", "lzw:2")
    tiffcp("tiffcp-bigtiff", "pillow-gray8", "-8", "-c", "zip")
    tiffcp("tiffcp-big-endian16", "magick-rgb16", "-B", "-c", "lzw:2", wide_source=rgb16)
    tiffcp("tiffcp-lzma", "pillow-palette8", "-c", "lzma")
    tiffcp("tiffcp-zstd", "magick-gray4", "-c", "zstd")
    tiffcp("tiffcp-group3", "pillow-gray1", "-c", "g3")
    tiffcp("tiffcp-lsb-to-msb", "pillow-gray1", "-f", "lsb2msb")


def patched(name, start, patch):
    with open(path(start + ".tif"), "rb") as f:
        data = bytearray(f.read())
    patch(data)
    with open(os.path.join(BAD, name), "wb") as f:
        f.write(data)


def entry_offset(data, tag):
    """Where IFD0's entry for `tag` starts, in a little-endian classic TIFF."""
    ifd = struct.unpack("<I", data[4:8])[0]
    for i in range(struct.unpack("<H", data[ifd:ifd + 2])[0]):
        at = ifd + 2 + 12 * i
        if struct.unpack("<H", data[at:at + 2])[0] == tag:
            return at
    raise ValueError(f"no tag {tag}")


def claim_size(width, height):
    def patch(data):
        for tag, value in ((256, width), (257, height)):
            data[entry_offset(data, tag) + 2:entry_offset(data, tag) + 12] = struct.pack(
                "<HII", 4, 1, value)
    return patch


def next_ifd_offset(data):
    ifd = struct.unpack("<I", data[4:8])[0]
    return ifd + 2 + 12 * struct.unpack("<H", data[ifd:ifd + 2])[0]


def loop_to_itself(data):
    data[next_ifd_offset(data):next_ifd_offset(data) + 4] = data[4:8]


def loop_through_two(data):
    """A second directory, a copy of the first at the end, that points back to the first."""
    first = struct.unpack("<I", data[4:8])[0]
    end = next_ifd_offset(data) + 4
    copy = bytearray(data[first:end])
    second = len(data) + len(data) % 2
    data[next_ifd_offset(data):next_ifd_offset(data) + 4] = struct.pack("<I", second)
    copy[-4:] = struct.pack("<I", first)
    data += b"\0" * (second - len(data)) + copy


def strip_past_end(data):
    at = entry_offset(data, 273)
    data[at + 8:at + 12] = struct.pack("<I", len(data) - 100)


def make_patched():
    """Deflate under its first code, 32946, which no writer here uses any more: the same stream."""
    with open(path("pillow-rgb8-adobe-deflate.tif"), "rb") as f:
        data = bytearray(f.read())
    at = entry_offset(data, 259)
    data[at + 8:at + 10] = struct.pack("<H", 32946)
    with open(path("deflate-old-code.tif"), "wb") as f:
        f.write(data)
    reference("deflate-old-code")


def make_bad():
    os.makedirs(BAD, exist_ok=True)
    bad = lambda name: os.path.join(BAD, name)  # noqa: E731
    rgb8().save(bad("pillow-three-pages.tif"), save_all=True,
                append_images=[rgb8().convert("L").convert("RGB"), rgb8().rotate(180)])
    subprocess.run(["convert", path("pillow-rgb8.tif"), path("pillow-gray8.tif"),
                    bad("magick-two-pages.tif")], check=True)
    rgb8().convert("CMYK").save(bad("pillow-cmyk.tif"))
    subprocess.run(["convert", path("pillow-rgb8.tif"), "-colorspace", "CMYK",
                    bad("magick-cmyk.tif")], check=True)
    rgb8().convert("YCbCr").save(bad("pillow-ycbcr.tif"))
    rgb8().convert("LAB").save(bad("pillow-lab.tif"))
    rgb8().convert("F").save(bad("pillow-float.tif"))
    # ImageMagick 6.9.11 complains of the predictor tag it leaves out, and writes the file.
    subprocess.run(["convert", path("pillow-rgb8.pam"), "-define",
                    "quantum:format=floating-point", "-depth", "32", bad("magick-float.tif")],
                   check=False)
    assert os.path.getsize(bad("magick-float.tif")) > WIDTH * HEIGHT * 12
    rgb8().convert("I").save(bad("pillow-int32.tif"))
    subprocess.run(["convert", path("pillow-gray8.pam"), "-define", "quantum:format=signed",
                    "-depth", "16", bad("magick-signed16.tif")], check=True)
    rgb8().convert("RGBX").save(bad("pillow-unspecified-extra.tif"))
    rgb8().convert("P").convert("PA").save(bad("pillow-palette-alpha.tif"))
    subprocess.run(["tiffcp", "-c", "jpeg", path("pillow-rgb8.tif"), bad("tiffcp-jpeg.tif")],
                   check=True)
    subprocess.run(["tiffcp", "-c", "jpeg:r", path("pillow-rgb8.tif"),
                    bad("tiffcp-jpeg-rgb.tif")], check=True)
    patched("claims-65520x65520.tif", "pillow-rgb8", claim_size(65520, 65520))
    patched("claims-16384x16384.tif", "pillow-rgb8", claim_size(16384, 16384))
    patched("directory-loops-to-itself.tif", "pillow-rgb8", loop_to_itself)
    patched("directories-loop-through-two.tif", "pillow-gray8", loop_through_two)
    patched("strip-past-the-end.tif", "pillow-gray8", strip_past_end)


if __name__ == "__main__":
    make_pillow()
    make_magick()
    make_tiffcp()
    make_patched()
    make_bad()
