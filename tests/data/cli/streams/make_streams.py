#!/usr/bin/env python3
"""Writes gradient-1024.png: a 1024 x 1024 gray gradient, by Pillow.

A few kilobytes as PNG, over a megabyte once written as BMP: far more than a pipe holds, so a
reader that goes away early leaves the writer with most of the picture still to write.

Run once with Debian's Pillow (/usr/bin/python3); the tests read the file and never run this.
"""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SIDE = 1024

picture = Image.new("L", (SIDE, SIDE))
picture.putdata([(x + y) & 0xFF for y in range(SIDE) for x in range(SIDE)])
picture.save(os.path.join(HERE, "gradient-1024.png"))
