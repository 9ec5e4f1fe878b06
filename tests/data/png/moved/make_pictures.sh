#!/bin/sh
# Writes the pictures the tests of rows written unfiltered move, with ImageMagick 6 (Debian's
# `convert`). As they are, their rows filter and deflate far smaller than they would unfiltered;
# once their pixels are moved, unfiltered rows make the smaller file:
#   plasma-rgb8.png  128 x 128, 8-bit RGB, a cloud of many colours like a photograph's: moved, its
#                    rows are smallest coded byte by byte. Its chunks, as ImageMagick writes them:
#                    IHDR gAMA cHRM bKGD pHYs tIME IDAT tEXt tEXt tEXt IEND
#   grainy-rgb8.png  128 x 128, 8-bit RGB, the same cloud smoother, with a little grain: as it
#                    is, the Average filter suits its rows better than Paeth. Chunks stripped.
#   radial-rgb8.png  256 x 256, 8-bit RGB, rings of a few hundred colours: moved, its rows are
#                    smallest with deflate's search for the colours that repeat. Chunks stripped.
# Made once and kept; the tests read the files and never run this.
set -eu
cd "$(dirname "$0")"

convert -seed 11 -size 128x128 plasma:fractal -blur 0x1 -depth 8 -define png:color-type=2 \
    -units PixelsPerInch -density 96 -set comment "plasma by ImageMagick" png:plasma-rgb8.png
convert -seed 11 -size 128x128 plasma:fractal -blur 0x2 -attenuate 0.1 +noise Gaussian -depth 8 \
    -strip -define png:color-type=2 png:grainy-rgb8.png
convert -size 256x256 radial-gradient:'#f8e0a0-#102060' -depth 8 -strip \
    -define png:color-type=2 png:radial-rgb8.png
