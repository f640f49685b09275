// The gauge's own bitmaps, device-independent bitmaps as a bitmap resource
// holds them (a 40-byte header, the palette, the rows), or as a .bmp file (the
// same after a 14-byte file header), decoded to RGBA. Only the forms the desk
// host draws: uncompressed 8-, 24- and 32-bit pictures, rows bottom-up when
// the height is positive, each pixel of a palette entry the bitmap holds.
// The decoding is dib_decoder.js's, which panel_bitmap.js shares for the
// panel's backgrounds of every form.

import {dibLayout, dibPixels, kInfoHeaderBytes, kRgb} from "./dib_decoder.js";

export class BitmapError extends Error {}

const kMaxSide = 4096;

export function decodeDib(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const start = bytes.length >= 14 && bytes[0] === 0x42 && bytes[1] === 0x4d ? 14 : 0;  // "BM"
    const cutShort = () => {
        throw new BitmapError("the bitmap is cut short");
    };
    if (start + kInfoHeaderBytes > bytes.length) cutShort();
    const headerBytes = view.getUint32(start, true);
    const width = view.getInt32(start + 4, true);
    const storedHeight = view.getInt32(start + 8, true);
    const height = Math.abs(storedHeight);
    if (headerBytes < kInfoHeaderBytes || width <= 0 || height === 0 || width > kMaxSide || height > kMaxSide)
        throw new BitmapError(`not a bitmap this host draws (header ${headerBytes} bytes, ${width} x ${storedHeight})`);
    const layout = dibLayout(bytes, start, cutShort);
    if (layout.compression !== kRgb || ![8, 24, 32].includes(layout.bits))
        throw new BitmapError(`only uncompressed 8-, 24- and 32-bit bitmaps are drawn, not ${
            layout.bits}-bit compression ${layout.compression}`);
    // A resource has no file header to say where the rows start: after the palette.
    if (layout.paletteEnd + layout.rowBytes * height > bytes.length) cutShort();
    const { pixels, missing } = dibPixels(bytes, layout, layout.paletteEnd, cutShort);
    if (missing)
        throw new BitmapError(
            `pixel ${missing.x},${missing.y} names palette entry ${missing.index} of ${layout.paletteEntries}`);
    return { width, height, pixels };
}
