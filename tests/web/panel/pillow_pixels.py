"""Pillow's reading of bitmaps, the reference of the bitmap tests: for each
path given, writes path + ".rgb", the picture's RGB bytes top row first, and
prints its width and height. A path ending in .dib is a resource's bitmap (no
file header)."""
import io
import sys

from PIL import BmpImagePlugin, Image

for path in sys.argv[1:]:
    with open(path, "rb") as file:
        data = file.read()
    if path.endswith(".dib"):
        picture = BmpImagePlugin.DibImageFile(io.BytesIO(data))
    else:
        picture = Image.open(io.BytesIO(data))
    rgb = picture.convert("RGB")
    with open(path + ".rgb", "wb") as out:
        out.write(rgb.tobytes())
    print(rgb.width, rgb.height)
