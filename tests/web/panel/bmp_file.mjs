// Writes .bmp files for the panel tests: a picture given as a function of
// x, y giving [r, g, b], stored at 8 (a palette of the picture's colours),
// 16 (5-5-5), 24 or 32 bits, bottom-up or top-down.
export function bmpFile(width, height, colourAt, {bits = 24, topDown = false} = {}) {
    const palette = [];
    const paletteIndex = new Map();
    if (bits === 8) {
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
    }
    const rowBytes = Math.ceil((width * bits) / 32) * 4;
    const rowsAt = 14 + 40 + palette.length * 4;
    const bytes = new Uint8Array(rowsAt + rowBytes * height);
    const view = new DataView(bytes.buffer);
    bytes.set([0x42, 0x4d]);
    view.setUint32(2, bytes.length, true);
    view.setUint32(10, rowsAt, true);
    view.setUint32(14, 40, true);
    view.setInt32(18, width, true);
    view.setInt32(22, topDown ? -height : height, true);
    view.setUint16(26, 1, true);
    view.setUint16(28, bits, true);
    view.setUint32(46, palette.length, true);
    palette.forEach(([r, g, b], i) => bytes.set([b, g, r, 0], 54 + i * 4));
    for (let y = 0; y < height; ++y) {
        const rowAt = rowsAt + (topDown ? y : height - 1 - y) * rowBytes;
        for (let x = 0; x < width; ++x) {
            const [r, g, b] = colourAt(x, y);
            if (bits === 8)
                bytes[rowAt + x] = paletteIndex.get(`${r},${g},${b}`);
            else if (bits === 16)
                view.setUint16(rowAt + x * 2, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3), true);
            else
                bytes.set([b, g, r], rowAt + (x * bits) / 8);
        }
    }
    return bytes;
}
