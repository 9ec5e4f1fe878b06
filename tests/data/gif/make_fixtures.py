#!/usr/bin/python3
"""Writes the GIF test pictures of this folder and, beside each, what Pillow decodes from it.

Made once and kept: the tests read the files and never run this. Run it again (Debian packages
python3-pil, imagemagick and giflib-tools) only to change the set, then check that the tests
still pass.

Three writers make the pictures: Pillow (tables of 4, 16 and 256 colours, interlaced or not, a
local table beside the global one, a transparent entry with a comment, a looping single frame
with a delay), ImageMagick (a table of 2 colours, transparency from an RGBA picture, interlaced,
a picture placed within a larger logical screen, an ICC profile, a comment) and gifbuild from
giflib (a GIF87a file, and one with every kind of block: sorted tables, a pixel aspect ratio, a
graphic control extension with every field set, a plain text extension, an XMP application
extension and a comment after the picture, spliced in by hand).

For each good picture NAME.gif:
- NAME.pgm holds Pillow's colour indices within the picture's own rectangle (Pillow decodes the
  whole logical screen),
- NAME.pal holds Pillow's palette of the picture, three bytes an entry,
- pillow.txt holds a line "NAME left top width height screen-width screen-height transparent
  interlaced", with -1 for no transparent entry and 0 or 1 for interlacing, as Pillow reads them.
These are the references the tests read GIF files against.

bad/ holds what must be refused: animations by Pillow and ImageMagick, and files made from the
good ones by cutting or patching a few bytes, as the names say.
"""
import os
import subprocess
import tempfile

from PIL import Image, ImageCms

HERE = os.path.dirname(os.path.abspath(__file__))
BAD = os.path.join(HERE, "bad")


def path(name):
    return os.path.join(HERE, name)


def palette(entries):
    return [((37 * i + 11) % 256, (91 * i) % 256, (53 * i + 7) % 256) for i in range(entries)]


def indexed(width, height, colours):
    """A palette picture using every one of its colours, in a pattern that differs along both
    sides."""
    image = Image.new("P", (width, height))
    image.putpalette([c for entry in palette(colours) for c in entry])
    image.putdata([(3 * x + 5 * y + (x * y) % 7) % colours
                   for y in range(height) for x in range(width)])
    return image


def rgba(width, height, colours):
    """An RGBA picture of a few colours, every fifth pixel fully transparent."""
    entries = palette(colours)
    image = Image.new("RGBA", (width, height))
    image.putdata([(0, 0, 0, 0) if (x + 2 * y) % 5 == 0 else
                   entries[(x + 3 * y) % colours] + (255,)
                   for y in range(height) for x in range(width)])
    return image


REFERENCES = []


def reference(name):
    """Pillow's decode of NAME.gif: indices within the picture's rectangle, palette, manifest."""
    with Image.open(path(name + ".gif")) as image:
        _, box, _, args = image.tile[0]
        interlaced = args[1]
        image.load()
        indices = Image.frombytes("L", (box[2] - box[0], box[3] - box[1]),
                                  image.crop(box).tobytes())
        indices.save(path(name + ".pgm"))
        with open(path(name + ".pal"), "wb") as f:
            f.write(bytes(image.getpalette()))
        transparent = image.info.get("transparency", -1)
        REFERENCES.append(f"{name} {box[0]} {box[1]} {box[2] - box[0]} {box[3] - box[1]} "
                          f"{image.size[0]} {image.size[1]} {transparent} {int(interlaced)}")


def pillow(name, image, **options):
    image.save(path(name + ".gif"), **options)
    reference(name)


def magick(name, image, *options):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "source.png")
        image.save(source)
        subprocess.run(["convert", source, *options, path(name + ".gif")], check=True)
    reference(name)


def gifbuild(name, text, patch=None):
    built = subprocess.run(["gifbuild"], input=text.encode(), capture_output=True, check=True)
    data = bytearray(built.stdout)
    if patch:
        patch(data)
    with open(path(name + ".gif"), "wb") as f:
        f.write(data)
    reference(name)


def colour_lines(entries, keys):
    return "".join(f"\trgb {r:03} {g:03} {b:03} is {key}\n"
                   for (r, g, b), key in zip(entries, keys))


def raster(width, height, keys):
    return "".join("".join(keys[(3 * x + 5 * y + (x * y) % 7) % len(keys)] for x in range(width))
                   + "\n" for y in range(height))


GIF87A = f"""screen width 8
screen height 5
screen colors 4
screen background 0
screen map
{colour_lines(palette(4), "abcd")}end

image
image left 0
image top 0
image bits 8 by 5
{raster(8, 5, "abcd")}"""

# The extensions follow the raster (every_block_in_place puts them before it). The XMP block is an application
# extension whose first sub-block is its identifier "XMP Data" and authentication code "XMP".
EVERY_BLOCK = f"""screen width 12
screen height 10
screen colors 4
screen background 1
pixel aspect byte 49
screen map
\tsort flag on
{colour_lines(palette(4), "abcd")}end

image
image left 0
image top 0
image map
\tsort flag on
{colour_lines(palette(8)[::-1], "ABCDEFGH")}end
image bits 12 by 10
{raster(12, 10, "ABCDEFGH")}
comment
made by gifbuild
end
plaintext
\\x00\\x00\\x00\\x00\\x0c\\x00\\x0a\\x00\\x06\\x05\\x01\\x00
Hi
end
extension ff
XMP DataXMP
<x:xmpmeta xmlns:x="adobe:ns:meta/"/>
end
graphics control
\tdisposal mode 2
\tuser input flag on
\tdelay 50
\ttransparent index 3
end
"""


def read(name):
    with open(path(name + ".gif"), "rb") as f:
        return bytearray(f.read())


def write_bad(name, data):
    with open(os.path.join(BAD, name), "wb") as f:
        f.write(data)


def global_table_end(data):
    return 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)


def first_picture(data):
    """The offset of the first image descriptor, past the extensions before it."""
    at = global_table_end(data)
    while data[at] == 0x21:
        at += 2
        while data[at]:
            at += 1 + data[at]
        at += 1
    assert data[at] == 0x2C
    return at


def blocks(data):
    """The blocks after the global table: (introducer, bytes) up to the trailer, left out."""
    found = []
    at = global_table_end(data)
    while data[at] != 0x3B:
        start = at
        if data[at] == 0x2C:
            flags = data[at + 9]
            at += 10 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0) + 1
        else:
            at += 2
        while data[at]:
            at += 1 + data[at]
        at += 1
        found.append((data[start], data[start:at]))
    return found


def every_block_in_place(data):
    """gifbuild writes the extensions declared with a picture after it: they go before it here,
    by hand, as a graphic control extension must, with a comment after the picture, and the
    local table's sort flag, which giflib does not write, is set."""
    found = blocks(data)
    picture = [block for introducer, block in found if introducer == 0x2C]
    extensions = [block for introducer, block in found if introducer == 0x21]
    assert len(picture) == 1
    picture[0][9] |= 0x20
    data[global_table_end(data):] = (b"".join(extensions) + picture[0] +
                                     b"\x21\xfe\x0dafter picture\x00\x3b")


def make_good():
    pillow("pillow-2-19x17", indexed(19, 17, 2), interlace=0)
    pillow("pillow-16-interlaced-21x18", indexed(21, 18, 16), interlace=1)
    pillow("pillow-256-32x24", indexed(32, 24, 256), interlace=0)
    pillow("pillow-transparent-comment-17x11", indexed(17, 11, 8), transparency=5,
           comment=b"made by Pillow")
    pillow("pillow-local-table-13x9", indexed(13, 9, 16), include_color_table=True)
    pillow("pillow-loop-12x12", indexed(12, 12, 4), loop=0, duration=250)
    magick("magick-transparent-16x16", rgba(16, 16, 6))
    magick("magick-2-23x9", indexed(23, 9, 2).convert("RGB"))
    magick("magick-interlaced-20x14", indexed(20, 14, 16).convert("RGB"), "-interlace", "GIF")
    magick("magick-offset-20x12-in-48x40", indexed(20, 12, 16).convert("RGB"),
           "-page", "48x40+7+5")
    profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    with open(path("lcms-srgb.icc"), "wb") as f:
        f.write(profile)
    magick("magick-icc-10x6", indexed(10, 6, 4).convert("RGB"), "-profile", path("lcms-srgb.icc"))
    magick("magick-comment-9x9", indexed(9, 9, 4).convert("RGB"), "-set", "comment",
           "made by ImageMagick")
    gifbuild("gifbuild-87a-8x5", GIF87A)
    gifbuild("gifbuild-every-block-12x10", EVERY_BLOCK, every_block_in_place)
    with open(path("pillow.txt"), "w") as f:
        f.write("".join(line + "\n" for line in REFERENCES))


def claim(width, height):
    """Screen and picture both claim the size; the few bytes of pixels stay."""
    data = read("pillow-2-19x17")
    picture = first_picture(data)
    for at in (6, picture + 5):
        data[at:at + 4] = width.to_bytes(2, "little") + height.to_bytes(2, "little")
    return data


def lzw_code_size(size):
    data = read("pillow-2-19x17")
    picture = first_picture(data)
    data[picture + 10] = size
    return data


def index_past_table():
    """A 256-colour picture whose global table is cut to its first 16 entries: its pixels go on
    naming all 256."""
    data = read("pillow-256-32x24")
    data[10] = (data[10] & ~7) | 3
    del data[13 + 16 * 3:13 + 256 * 3]
    return data


def no_colour_table():
    data = read("pillow-2-19x17")
    end = global_table_end(data)
    data[10] &= 0x7F
    del data[13:end]
    return data


def no_picture():
    data = read("pillow-2-19x17")
    return data[:global_table_end(data)] + b"\x3b"


def taller_than_its_pixels():
    """Screen and picture claim 40 rows where the pixels hold 17: the compressed data ends with
    its end code first."""
    data = read("pillow-2-19x17")
    picture = first_picture(data)
    for at in (8, picture + 7):
        data[at:at + 2] = (40).to_bytes(2, "little")
    return data


def outside_screen():
    data = read("pillow-2-19x17")
    data[first_picture(data) + 1] = 3  # left 3 on a screen as wide as the picture
    return data


def unknown_block():
    data = read("pillow-2-19x17")
    picture = first_picture(data)
    return data[:picture] + b"\x99" + data[picture:]


def empty_picture():
    data = read("pillow-2-19x17")
    picture = first_picture(data)
    data[picture + 5:picture + 7] = (0).to_bytes(2, "little")
    return data


def make_bad():
    os.makedirs(BAD, exist_ok=True)
    frames = [indexed(8, 8, 4), indexed(8, 8, 4).transpose(Image.Transpose.FLIP_LEFT_RIGHT),
              indexed(8, 8, 4).transpose(Image.Transpose.FLIP_TOP_BOTTOM)]
    frames[0].save(os.path.join(BAD, "pillow-animated-3-frames.gif"), save_all=True,
                   append_images=frames[1:], duration=100, loop=0)
    with tempfile.TemporaryDirectory() as scratch:
        sources = []
        for i, frame in enumerate(frames[:2]):
            sources.append(os.path.join(scratch, f"{i}.png"))
            frame.convert("RGB").save(sources[-1])
        subprocess.run(["convert", "-delay", "20", *sources,
                        os.path.join(BAD, "magick-animated-2-frames.gif")], check=True)
    write_bad("claims-65520x65520.gif", claim(65520, 65520))
    write_bad("claims-16384x16384.gif", claim(16384, 16384))
    write_bad("lzw-code-size-12.gif", lzw_code_size(12))
    write_bad("index-past-table.gif", index_past_table())
    write_bad("no-colour-table.gif", no_colour_table())
    write_bad("no-picture.gif", no_picture())
    write_bad("no-trailer.gif", read("pillow-2-19x17")[:-1])
    write_bad("truncated.gif", read("pillow-16-interlaced-21x18")[:250])
    write_bad("taller-than-its-pixels.gif", taller_than_its_pixels())
    write_bad("outside-screen.gif", outside_screen())
    write_bad("unknown-block.gif", unknown_block())
    write_bad("empty-picture.gif", empty_picture())


if __name__ == "__main__":
    make_good()
    make_bad()
