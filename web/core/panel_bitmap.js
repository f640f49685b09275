// A panel window's background bitmap, a .bmp file, read to RGBA so that the
// page can show where the gauge stands on it. The 1998 panels draw
// uncompressed bitmaps: 8 bits with a palette, 16 bits (5-5-5, or the masks
// of a bit-field header), 24 bits, 32 bits; up to 4096 pixels a side.

export class PanelBitmapError extends Error {}

export const kMaxBitmapSide = 4096;

const kFileHeaderBytes = 14;
const kRgb = 0;        // uncompressed
const kBitFields = 3;  // uncompressed, with masks for 16 and 32 bits

// Each channel of a pixel word by its mask, scaled to 0-255.
function channel(word, mask) {
    if (mask === 0) return 0;
    let shift = 0;
    while (((mask >>> shift) & 1) === 0) ++shift;
    const top = mask >>> shift;
    return Math.round((((word & mask) >>> shift) * 255) / top);
}

const kDefaultMasks = {
    16: [0x7c00, 0x03e0, 0x001f],
    32: [0xff0000, 0x00ff00, 0x0000ff]
};

// Reads a .bmp file's bytes; what the panel would not draw is refused with
// one line naming the file.
export function readPanelBitmap(bytes, fileName = "the bitmap") {
    const refuse = (why) => {
        throw new PanelBitmapError(`${fileName}: ${why}.`);
    };
    if (bytes.length < kFileHeaderBytes + 40 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) refuse("not a BMP file");
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const rowsOffset = view.getUint32(10, true);
    const headerBytes = view.getUint32(kFileHeaderBytes, true);
    if (headerBytes < 40) refuse(`a BMP of an old header (${headerBytes} bytes), not one the panel draws`);
    const width = view.getInt32(18, true);
    const storedHeight = view.getInt32(22, true);
    const bits = view.getUint16(28, true);
    const compression = view.getUint32(30, true);
    const coloursUsed = view.getUint32(46, true);
    const height = Math.abs(storedHeight);
    if (![8, 16, 24, 32].includes(bits)) refuse(`${bits}-bit pixels; the panel draws 8, 16, 24 or 32 bits`);
    if (!(compression === kRgb || (compression === kBitFields && bits !== 8 && bits !== 24)))
        refuse(`compressed (compression ${compression}); the panel draws uncompressed bitmaps`);
    if (width <= 0 || height === 0) refuse(`${width} x ${storedHeight} pixels, no picture`);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide)
        refuse(`${width} x ${height} pixels, over ${kMaxBitmapSide} a side`);
    let masks = kDefaultMasks[bits];
    if (compression === kBitFields) {
        const masksAt = kFileHeaderBytes + 40;
        if (masksAt + 12 > bytes.length) refuse("cut short in its colour masks");
        masks = [view.getUint32(masksAt, true), view.getUint32(masksAt + 4, true), view.getUint32(masksAt + 8, true)];
    }
    const paletteAt = kFileHeaderBytes + headerBytes;
    const paletteEntries = bits === 8 ? Math.min(coloursUsed === 0 ? 256 : coloursUsed, 256) : 0;
    if (paletteAt + paletteEntries * 4 > bytes.length) refuse("cut short in its palette");
    const rowBytes = Math.ceil((width * bits) / 32) * 4;
    if (rowsOffset + rowBytes * height > bytes.length)
        refuse(`cut short: ${width} x ${height} pixels need ${rowsOffset + rowBytes * height} bytes, the file has ${
            bytes.length}`);
    const pixels = new Uint8ClampedArray(width * height * 4);
    for (let y = 0; y < height; ++y) {
        const rowAt = rowsOffset + (storedHeight > 0 ? height - 1 - y : y) * rowBytes;
        for (let x = 0; x < width; ++x) {
            const out = (y * width + x) * 4;
            if (bits === 8) {
                const index = bytes[rowAt + x];
                const entry = paletteAt + index * 4;
                if (index < paletteEntries)
                    [pixels[out + 2], pixels[out + 1], pixels[out]] = bytes.subarray(entry, entry + 3);
            } else if (bits === 24) {
                const at = rowAt + x * 3;
                [pixels[out + 2], pixels[out + 1], pixels[out]] = bytes.subarray(at, at + 3);
            } else {
                const word = bits === 16 ? view.getUint16(rowAt + x * 2, true) : view.getUint32(rowAt + x * 4, true);
                for (let c = 0; c < 3; ++c) pixels[out + c] = channel(word, masks[c]);
            }
            pixels[out + 3] = 255;
        }
    }
    return { width, height, pixels };
}
