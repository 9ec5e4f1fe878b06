#!/usr/bin/python3
"""Writes the pictures that say how their colours are meant, for the tests of what a conversion
between BMP and PNG carries and what it leaves out. Made once and kept; the tests read the files
and never run this. Needs Debian's python3 with Pillow 9.4 (python3-pil), ImageMagick 6.9.11
(imagemagick) and GraphicsMagick 1.3.40 (graphicsmagick).

Every picture is the same 6 x 5 one (RGB, or RGBA where named), so a test can compare pixels
across them. The prefix names the writer: im- ImageMagick, gm- GraphicsMagick, pil- Pillow,
py- this script byte by byte (for headers no tool here writes).

  im-profile-v5.bmp            V5, embedded ICC profile (LittleCMS's sRGB, 588 bytes), intent 4
  im-profile-relative-v5.bmp   the same with intent 2 (relative colorimetric)
  im-srgb-saturation-v5.bmp    V5, sRGB, intent 1 (saturation)
  py-calibrated-v4.bmp         V4, calibrated RGB: Adobe RGB (1998) endpoints, gamma 0.5
  py-uneven-gamma-v5.bmp       V5, calibrated RGB: sRGB endpoints, gammas 0.5 / 0.45 / 0.4,
                               intent 1 (saturation)
  py-linked-v5.bmp             V5, linked profile "C:\\colour\\display.icc"
  py-srgb-v4.bmp               V4, sRGB (a V4 header has no intent)
  py-windows-v5.bmp            V5, the system's colour space ('Win '), intent 8 (absolute
                               colorimetric)
  pil-iccp.png                 RGBA, iCCP (the same profile)
  py-iccp-srgb.png             pil-iccp.png (RGB) with an sRGB chunk (intent 0) put in after its
                               iCCP: no tool here writes both
  gm-srgb-relative.png         sRGB intent 1 and gAMA 45455; GraphicsMagick 1.3.40 numbers the
                               chunk's intent one past ImageMagick's: -intent Perceptual gives 1
  pil-gama-chrm.png            gAMA 50000, cHRM of Adobe RGB (1998)
  pil-phys.png                 pHYs of 11811 x 5906 pixels a metre (300 x 150 dpi)
  im-aspect.png                pHYs 2:3 without a unit
  pil-exif-text.png            eXIf (orientation 6), two tEXt and an iTXt
"""
import os
import struct
import subprocess
import tempfile
import zlib

from PIL import Image, ImageCms, PngImagePlugin

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 6, 5
ADOBE_RGB = (0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06)  # white, red, green, blue
SRGB_XYZ = ((0.4124, 0.2126, 0.0193), (0.3576, 0.7152, 0.1192), (0.1805, 0.0722, 0.9505))
ADOBE_XYZ = ((0.5767, 0.2973, 0.0270), (0.1856, 0.6274, 0.0707), (0.1882, 0.0753, 0.9911))


def path(name):
    return os.path.join(HERE, name)


def picture(mode):
    image = Image.new(mode, (WIDTH, HEIGHT))
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            colour = ((x * 43) % 256, (y * 61 + 7) % 256, (x * y * 19 + 3) % 256)
            pixels.append(colour + ((x * 37 + y * 11) % 256,) if mode == "RGBA" else colour)
    image.putdata(pixels)
    return image


def run(*command):
    subprocess.run(command, check=True)


def bmp(name, header_size, colour_space, intent=0, profile=b""):
    """An uncompressed 24-bit bottom-up BMP with a V4 or V5 header around `colour_space` (type,
    nine endpoint numbers in 2.30 fixed point, three gammas in 16.16); a V5 one's profile follows
    the pixels."""
    rows = picture("RGB").transpose(Image.FLIP_TOP_BOTTOM).tobytes("raw", "BGR")
    stride = (WIDTH * 3 + 3) & ~3
    pixels = b"".join(rows[y * WIDTH * 3:(y + 1) * WIDTH * 3].ljust(stride, b"\0")
                      for y in range(HEIGHT))
    pixel_offset = 14 + header_size
    header = struct.pack("<IiiHHIIiiII", header_size, WIDTH, HEIGHT, 1, 24, 0, len(pixels),
                         2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0, 0, 0, 0)  # masks, unused without bit fields
    kind, endpoints, gammas = colour_space
    header += struct.pack("<I", kind)
    header += struct.pack("<9i", *(round(v * (1 << 30)) for v in endpoints))
    header += struct.pack("<3I", *(round(g * 65536) for g in gammas))
    if header_size == 124:
        profile_at = pixel_offset + len(pixels) - 14 if profile else 0
        header += struct.pack("<IIII", intent, profile_at, len(profile), 0)
    body = header + pixels + profile
    with open(path(name), "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, pixel_offset) + body)


def flat(xyz):
    return tuple(v for primary in xyz for v in primary)


def with_chunk_after(name, after, kind, data):
    """Puts a chunk into a PNG file just after the first chunk of type `after`."""
    with open(path(name), "rb") as file:
        png = file.read()
    at = 8
    while png[at + 4:at + 8] != after:
        at += 12 + struct.unpack(">I", png[at:at + 4])[0]
    at += 12 + struct.unpack(">I", png[at:at + 4])[0]
    new = struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path(name), "wb") as out:
        out.write(png[:at] + new + png[at:])


def chunks(*named):
    info = PngImagePlugin.PngInfo()
    for kind, data in named:
        info.add(kind, data)
    return info


def main():
    profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "base.png")
        icc = os.path.join(work, "srgb.icc")
        picture("RGB").save(base)
        with open(icc, "wb") as out:
            out.write(profile)
        run("/usr/bin/convert", base, "-profile", icc, path("im-profile-v5.bmp"))
        run("/usr/bin/convert", base, "-profile", icc, "-intent", "Relative",
            path("im-profile-relative-v5.bmp"))
        run("/usr/bin/convert", base, "-intent", "Saturation", path("im-srgb-saturation-v5.bmp"))
        run("gm", "convert", base, "-intent", "Perceptual", path("gm-srgb-relative.png"))
        run("/usr/bin/convert", base, "-units", "Undefined", "-density", "2x3",
            "-define", "png:color-type=2",
            "-define", "png:exclude-chunk=bKGD,cHRM,gAMA,tIME,date,sRGB", path("im-aspect.png"))
    assert Image.open(path("gm-srgb-relative.png")).info.get("srgb") == 1

    bmp("py-calibrated-v4.bmp", 108, (0, flat(ADOBE_XYZ), (0.5, 0.5, 0.5)))
    bmp("py-uneven-gamma-v5.bmp", 124, (0, flat(SRGB_XYZ), (0.5, 0.45, 0.4)), intent=1)
    bmp("py-srgb-v4.bmp", 108, (0x73524742, (0,) * 9, (0, 0, 0)))
    bmp("py-windows-v5.bmp", 124, (0x57696E20, (0,) * 9, (0, 0, 0)), intent=8)
    linked = b"C:\\colour\\display.icc\0"
    bmp("py-linked-v5.bmp", 124, (0x4C494E4B, (0,) * 9, (0, 0, 0)), intent=4, profile=linked)

    picture("RGBA").save(path("pil-iccp.png"), icc_profile=profile)
    picture("RGB").save(path("py-iccp-srgb.png"), icc_profile=profile)
    with_chunk_after("py-iccp-srgb.png", b"iCCP", b"sRGB", b"\0")
    chrm = struct.pack(">8I", *(round(v * 100000) for v in ADOBE_RGB))
    picture("RGB").save(path("pil-gama-chrm.png"),
                        pnginfo=chunks((b"gAMA", struct.pack(">I", 50000)), (b"cHRM", chrm)))
    picture("RGB").save(path("pil-phys.png"), dpi=(300, 150))
    exif = Image.Exif()
    exif[0x0112] = 6  # orientation: turned a quarter clockwise
    text = PngImagePlugin.PngInfo()
    text.add_text("Title", "Colours on their way")
    text.add_text("Author", "Torvelle tests")
    text.add_itxt("Description", "Ein Bild", lang="de", tkey="Beschreibung")
    picture("RGB").save(path("pil-exif-text.png"), exif=exif, pnginfo=text)


if __name__ == "__main__":
    main()
