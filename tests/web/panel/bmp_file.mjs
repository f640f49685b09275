// Writes .bmp files for the panel tests: a picture given as a function of
// x, y giving [r, g, b], stored at 8 (a palette of the picture's colours),
// 16 (5-5-5), 24 or 32 bits, bottom-up or top-down, under a 40-byte header.
import {bmpOfForm} from "./bmp_forms.mjs";

export function bmpFile(width, height, colourAt, {bits = 24, topDown = false} = {}) {
    if (bits !== 8) return bmpOfForm({ bits, topDown }, { width, height, colourAt });
    const palette = [];
    const paletteIndex = new Map();
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const key = colourAt(x, y).join(",");
            if (!paletteIndex.has(key)) {
                if (palette.length === 256) throw new Error("more than 256 colours for an 8-bit bitmap");
                paletteIndex.set(key, palette.length);
                palette.push(colourAt(x, y));
            }
        }
    }
    const indexAt = (x, y) => paletteIndex.get(colourAt(x, y).join(","));
    return bmpOfForm({ bits, topDown }, { width, height, palette, indexAt });
}
