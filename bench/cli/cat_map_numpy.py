#!/usr/bin/python3
"""The same one-pass permutation as `torvelle-cli scramble -n COUNT IN OUT`, in numpy and Pillow,
for the close_to_copy.sh benchmark: reads a square 24-bit BMP, moves every pixel COUNT steps of
(x, y) -> ((x + y) mod n, (x + 2y) mod n) and writes a 24-bit BMP.
  cat_map_numpy.py COUNT IN OUT"""
import sys

import numpy as np
from PIL import Image


def matrix_power(n, count):
    result = ((1, 0), (0, 1))
    base = ((1, 1), (1, 2))

    def times(p, q):
        return tuple(tuple(sum(p[i][k] * q[k][j] for k in range(2)) % n for j in range(2))
                     for i in range(2))

    while count:
        if count & 1:
            result = times(result, base)
        base = times(base, base)
        count >>= 1
    return result


def main():
    count, source, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    picture = np.asarray(Image.open(source).convert("RGB"))
    n = picture.shape[0]
    (a, b), (c, d) = matrix_power(n, count)
    # Gather: the pixel at (u, v) comes from the inverse map's (D u - B v, -C u + A v).
    u = np.arange(n, dtype=np.int64)
    v = u[:, None]
    x = (d * u - b * v) % n
    y = (-c * u + a * v) % n
    Image.fromarray(picture[y, x]).save(target, format="BMP")


if __name__ == "__main__":
    main()
