#!/usr/bin/env python3
"""Writes bad/animated.png: an animated PNG (APNG) of three 8 x 8 frames, by Pillow.

Run once with Debian's Pillow (/usr/bin/python3); the tests read the file and never run this.
"""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))

frames = [Image.new("RGB", (8, 8), colour) for colour in ((200, 30, 30), (30, 200, 30), (30, 30, 200))]
frames[0].save(os.path.join(HERE, "bad", "animated.png"), save_all=True,
               append_images=frames[1:], duration=100, loop=0)
