#!/usr/bin/env bash
# Writes the pictures of this folder: pictures that are not square, of every depth a BMP file has
# and every colour type and depth of a PNG file, written by ImageMagick (Debian package
# imagemagick). Made once and kept: the tests read the files and never run this. Run it again
# only to change the set, then check that the tests still pass; the tests take the depths from
# the files, so `identify -verbose` is the way to see what each one holds.
set -euo pipefail
cd "$(dirname "$0")"
# A smooth picture with many colours, made the same way each time.
base() { convert -size "$1" -seed 7 plasma:fractal "${@:2}"; }

base 13x7 -colors 2 -type palette BMP3:pal1-13x7.bmp
base 7x13 -colors 16 -type palette BMP3:pal4-7x13.bmp
base 21x10 -colors 200 -type palette -compress None BMP3:pal8-21x10.bmp
base 12x5 -colors 60 -type palette -compress RLE BMP3:pal8rle-12x5.bmp
base 9x4 -define bmp:subtype=RGB565 BMP:rgb16-9x4.bmp
base 13x7 -type truecolor BMP3:rgb24-13x7.bmp
base 1x9 -type truecolor BMP3:rgb24-1x9.bmp
base 9x1 -type truecolor BMP3:rgb24-9x1.bmp
base 6x11 -alpha set -channel A -evaluate set 60% +channel -type truecoloralpha BMP:rgb32-6x11.bmp

base 13x7 -colorspace gray -define png:color-type=0 -define png:bit-depth=1 gray1-13x7.png
base 7x13 -colorspace gray -define png:color-type=0 -define png:bit-depth=2 gray2-7x13.png
base 11x6 -colorspace gray -define png:color-type=0 -define png:bit-depth=4 gray4-11x6.png
base 17x3 -colorspace gray -define png:color-type=0 -define png:bit-depth=8 gray8-17x3.png
base 5x12 -colorspace gray -depth 16 -define png:color-type=0 gray16-5x12.png
base 8x9 -colorspace gray -alpha set -channel A -evaluate set 40% +channel \
    -define png:color-type=4 -depth 8 graya8-8x9.png
base 9x8 -colorspace gray -alpha set -channel A -evaluate set 40% +channel \
    -define png:color-type=4 -depth 16 graya16-9x8.png
base 13x7 -depth 8 PNG24:rgb8-13x7.png
base 7x5 -depth 16 PNG48:rgb16-7x5.png
base 10x4 -alpha set -channel A -evaluate set 70% +channel PNG32:rgba8-10x4.png
base 4x10 -alpha set -channel A -evaluate set 70% +channel PNG64:rgba16-4x10.png
base 13x7 -colors 2 -type palette -define png:bit-depth=1 PNG8:pal1-13x7.png
base 7x13 -colors 4 -type palette -define png:bit-depth=2 PNG8:pal2-7x13.png
base 11x6 -colors 16 -define png:color-type=3 -define png:bit-depth=4 pal4-11x6.png
base 23x11 -colors 200 -define png:color-type=3 -define png:bit-depth=8 pal8-23x11.png
base 15x8 -depth 8 -interlace PNG PNG24:rgb8-interlaced-15x8.png
