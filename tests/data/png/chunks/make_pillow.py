#!/usr/bin/python3
"""Writes pillow-palette.png with Pillow (Debian's /usr/bin/python3, PIL 9.4): an 11 x 11 palette
picture with transparency, the sRGB profile littleCMS makes, a resolution in dots per inch, plain,
compressed and international text, and two private chunks safe to copy, one of them after the
pixels. Pillow writes the text and the private chunk before PLTE, where the PNG library never
does:
  IHDR iCCP tEXt zTXt iTXt prVt PLTE tRNS pHYs IDAT laTe IEND
Made once and kept; the tests read the file and never run this.
"""
import os

from PIL import Image, ImageCms, PngImagePlugin

HERE = os.path.dirname(os.path.abspath(__file__))
SIDE, ENTRIES = 11, 5

picture = Image.new("P", (SIDE, SIDE))
picture.putpalette([c for i in range(ENTRIES) for c in (60 * i, 200 - 40 * i, 30 + 50 * i)])
picture.putdata([(3 * x + 2 * y + x * y) % ENTRIES for y in range(SIDE) for x in range(SIDE)])

info = PngImagePlugin.PngInfo()
info.add_text("Title", "Made by Pillow")
info.add_text("Comment", "a compressed comment " * 5, zip=True)
info.add_itxt("Author", "Zoë", lang="fr", tkey="Auteur")
info.add(b"prVt", b"a private chunk from Pillow")
info.add(b"laTe", b"a private chunk after the pixels", after_idat=True)

profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
picture.save(os.path.join(HERE, "pillow-palette.png"), pnginfo=info, icc_profile=profile,
             dpi=(300, 300), transparency=bytes((255, 0, 128)))
