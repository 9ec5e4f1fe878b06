#!/usr/bin/env python3
"""Checks that the includes follow the layers and that no two source files lean on each other.

Every include of the project is written from the top of the repository, so its folder names the
layer it comes from. A folder may include from the folders listed for it below and from itself;
a codec's folder keeps its internals: outside it, only its public headers may be included. A
"unit" is a header with its source file (Foo.h and Foo.cpp); a unit that includes another which
includes it back, directly or round a longer loop, is a circle.

Usage: scripts/check-layers.py [repository root]. Prints every breach and exits 1 if any.
"""

import os
import re
import sys

# Folder -> the folders it may include from, besides itself. The longest matching folder decides.
ALLOWED = {
    "support": [],
    "engine/extended": ["support"],
    "engine/permutation": ["support", "engine/extended"],
    "engine/grid": ["support", "engine/extended", "engine/permutation"],
    "files": ["support"],
    # A format's folder holds its codec and its entry in the format table; the entry implements
    # the table's interface (formats/ top level, whose roads hand files/ content made in pieces),
    # the codec needs nothing but support (below).
    "formats/bmp": ["support", "files", "formats/", "engine/extended", "engine/permutation"],
    "formats/png": ["support", "files", "formats/", "engine/extended", "engine/permutation"],
    "formats/jpeg": ["support", "files", "formats/", "engine/extended", "engine/permutation"],
    "formats/webp": ["support", "files", "formats/", "engine/extended", "engine/permutation"],
    "formats/gif": ["support", "files", "formats/", "engine/extended", "engine/permutation"],
    "formats/tiff": ["support", "files", "formats/", "engine/extended", "engine/permutation"],
    "formats": ["support", "files", "engine/extended", "engine/permutation", "formats/"],
    "platform/graphics": ["support", "files", "formats"],
    "platform/widgets": ["support", "files", "formats", "platform/graphics"],
    "shell": ["support", "engine", "files", "formats", "platform"],
    "cli": ["support", "engine/extended", "engine/permutation", "files", "formats"],
}

# Folders whose own files may include anything of the project: they test or measure the rest.
UNCHECKED = ("tests/", "bench/", "fuzz/")

# Codec folders, and the headers of theirs that other folders may include.
PUBLIC_HEADERS = {
    "formats/bmp": {"BmpErrors.h", "BmpFormat.h", "BmpImage.h", "BmpRules.h", "ColourTranslator.h"},
    "formats/png": {"PngErrors.h", "PngFormat.h", "PngImage.h"},
    "formats/jpeg": {"JpegErrors.h", "JpegFormat.h", "JpegImage.h"},
    "formats/webp": {"WebpErrors.h", "WebpFormat.h", "WebpImage.h"},
    "formats/gif": {"GifErrors.h", "GifFormat.h", "GifImage.h"},
    "formats/tiff": {"TiffErrors.h", "TiffFormat.h", "TiffImage.h"},
}

# The codec of a format folder: the sources of its own library (add_library in its CMakeLists)
# and their headers. These may include only support/ and their own folder.
CODEC_LIBRARY = re.compile(r"add_library\(\s*\S+\s+STATIC\s+([^)]*)\)")


def codec_units(root):
    units = {}
    for codec in PUBLIC_HEADERS:
        with open(os.path.join(root, codec, "CMakeLists.txt"), encoding="utf-8") as cmake:
            match = CODEC_LIBRARY.search(cmake.read())
        names = match.group(1).split() if match else []
        units[codec] = {os.path.join(codec, os.path.splitext(n)[0]) for n in names}
    return units


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), root)


def layer_of(path):
    best = None
    for folder in ALLOWED:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def may_include(layer, included):
    if included.startswith(layer + "/"):
        return True
    for allowed in ALLOWED[layer]:
        prefix = allowed if allowed.endswith("/") else allowed + "/"
        if included.startswith(prefix):
            return True
    return False


def private_breach(path, included):
    for codec, public in PUBLIC_HEADERS.items():
        inside = included.startswith(codec + "/") and not path.startswith(codec + "/")
        if inside and public is not None and os.path.basename(included) not in public:
            return codec
    return None


def codec_breach(codecs, path, included):
    for codec, units in codecs.items():
        if unit_of(path) in units:
            return not (included.startswith(codec + "/") or included.startswith("support/"))
    return False


def unit_of(path):
    return os.path.splitext(path)[0]


def find_circles(edges):
    """Every unit that lies on a loop of includes, with one loop through it."""
    circles = []
    state = {}

    def visit(unit, stack):
        state[unit] = "open"
        stack.append(unit)
        for other in sorted(edges.get(unit, ())):
            if state.get(other) == "open":
                circles.append(stack[stack.index(other):] + [other])
            elif other not in state:
                visit(other, stack)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            visit(unit, [])
    return circles


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), ".."))
    breaches = []
    edges = {}
    codecs = codec_units(root)
    for path in sorted(source_files(root)):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            includes = INCLUDE.findall(source.read())
        for included in includes:
            if not os.path.exists(os.path.join(root, included)):
                breaches.append(f"{path}: includes {included}, which is not a path from the top")
                continue
            if unit_of(included) != unit_of(path):
                edges.setdefault(unit_of(path), set()).add(unit_of(included))
            if path.startswith(UNCHECKED):
                continue
            layer = layer_of(path)
            if layer is None:
                breaches.append(f"{path}: lies in no known layer")
            elif not may_include(layer, included):
                breaches.append(f"{path}: {layer}/ may not include {included}")
            elif codec_breach(codecs, path, included):
                breaches.append(f"{path}: a codec may include only support/ and its own folder, "
                                f"not {included}")
            elif codec := private_breach(path, included):
                breaches.append(f"{path}: {included} is internal to {codec}/")
    for circle in find_circles(edges):
        breaches.append("circle: " + " -> ".join(circle))
    for breach in breaches:
        print(breach)
    if breaches:
        return 1
    print("layers: every include follows the layers, no circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
