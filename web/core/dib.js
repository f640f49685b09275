// Device-independent bitmaps as a bitmap resource holds them (a 40-byte
// header, the palette, the rows), or as a .bmp file (the same after a
// 14-byte file header), decoded to RGBA. Uncompressed 8-, 24- and 32-bit
// pictures; rows bottom-up when the height is positive.

export class BitmapError extends Error {}

const kMaxSide = 4096;

export function decodeDib(bytes) {
    let view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let start = 0;
    if (bytes.length >= 14 && bytes[0] === 0x42 && bytes[1] === 0x4d) start = 14;  // "BM"
    const need = (n) => {
        if (start + n > bytes.length) throw new BitmapError("the bitmap is cut short");
    };
    need(40);
    const headerBytes = view.getUint32(start, true);
    const width = view.getInt32(start + 4, true);
    const storedHeight = view.getInt32(start + 8, true);
    const bitsPerPixel = view.getUint16(start + 14, true);
    const compression = view.getUint32(start + 16, true);
    const coloursUsed = view.getUint32(start + 32, true);
    const height = Math.abs(storedHeight);
    if (headerBytes < 40 || width <= 0 || height === 0 || width > kMaxSide || height > kMaxSide)
        throw new BitmapError(`not a bitmap this host draws (header ${headerBytes} bytes, ${width} x ${storedHeight})`);
    if (compression !== 0 || ![8, 24, 32].includes(bitsPerPixel))
        throw new BitmapError(`only uncompressed 8-, 24- and 32-bit bitmaps are drawn, not ${
            bitsPerPixel}-bit compression ${compression}`);
    const paletteEntries = bitsPerPixel === 8 ? (coloursUsed === 0 ? 256 : Math.min(coloursUsed, 256)) : 0;
    const paletteAt = start + headerBytes;
    const rowsAt = paletteAt + paletteEntries * 4;
    const rowBytes = Math.ceil((width * bitsPerPixel) / 32) * 4;
    need(headerBytes + paletteEntries * 4 + rowBytes * height);
    const pixels = new Uint8ClampedArray(width * height * 4);
    if (bitsPerPixel === 8) {
        // The palette as pixels of the picture's own 4 bytes, so that each
        // pixel is one word copied.
        const palette = new Uint32Array(paletteEntries);
        const paletteBytes = new Uint8Array(palette.buffer);
        for (let i = 0; i < paletteEntries; ++i) {
            paletteBytes[i * 4] = bytes[paletteAt + i * 4 + 2];
            paletteBytes[i * 4 + 1] = bytes[paletteAt + i * 4 + 1];
            paletteBytes[i * 4 + 2] = bytes[paletteAt + i * 4];
            paletteBytes[i * 4 + 3] = 255;
        }
        const words = new Uint32Array(pixels.buffer);
        for (let y = 0; y < height; ++y) {
            const rowAt = rowsAt + (storedHeight > 0 ? height - 1 - y : y) * rowBytes;
            for (let x = 0; x < width; ++x) {
                const index = bytes[rowAt + x];
                if (index >= paletteEntries)
                    throw new BitmapError(`pixel ${x},${y} names palette entry ${index} of ${paletteEntries}`);
                words[y * width + x] = palette[index];
            }
        }
        return { width, height, pixels };
    }
    for (let y = 0; y < height; ++y) {
        const rowAt = rowsAt + (storedHeight > 0 ? height - 1 - y : y) * rowBytes;
        for (let x = 0; x < width; ++x) {
            const at = rowAt + x * (bitsPerPixel / 8);
            const out = (y * width + x) * 4;
            pixels[out] = bytes[at + 2];
            pixels[out + 1] = bytes[at + 1];
            pixels[out + 2] = bytes[at];
            pixels[out + 3] = 255;
        }
    }
    return { width, height, pixels };
}
