#!/bin/sh
# Writes imagemagick-rgb16.png and imagemagick-palette.png with ImageMagick 6 (Debian's
# `convert`), which writes its text chunks after the pixels, where the PNG library never does, and
# a time stamp that a file written back leaves out:
#   imagemagick-rgb16.png    IHDR gAMA cHRM bKGD pHYs tIME IDAT tEXt tEXt tEXt tEXt IEND
#   imagemagick-palette.png  IHDR gAMA cHRM PLTE tRNS pHYs tIME IDAT tEXt tEXt tEXt IEND
# Made once and kept; the tests read the files and never run this.
set -eu
cd "$(dirname "$0")"

convert -size 12x12 gradient:red-blue -type TrueColor -depth 16 -density 150 \
    -set comment "made by ImageMagick" -set Title "A gradient" png:imagemagick-rgb16.png

convert -size 10x10 xc:white -fill red -draw "rectangle 2,2 6,6" -transparent white \
    -type PaletteAlpha -units PixelsPerInch -density 72 -set comment "palette by ImageMagick" \
    -define png:include-chunk=PLTE,tRNS,gAMA,cHRM,pHYs,tIME,text png8:imagemagick-palette.png
