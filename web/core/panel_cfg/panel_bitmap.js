// A panel window's background bitmap, a .bmp file, read to RGBA so that the
// page can show where the gauge stands on it: every form Windows reads (see
// dib_decoder.js), up to 4096 pixels a side.
//
// readPanelBitmap(bytes, fileName) gives { width, height, pixels, notes }:
//   pixels: RGBA, top row first, every pixel opaque;
//   notes: [text], full sentences for the pilot: where the simulator may not
//     show the form (fewer than 8 bits, RLE compression, an OS/2 header), or
//     where the file names colours its palette lacks (shown black). The
//     bitmap is shown all the same.

import {dibLayout, dibPixels, kBitFields, kRgb, kRle4, kRle8} from "../bitmap/dib_decoder.js";

export class PanelBitmapError extends Error {}

export const kMaxBitmapSide = 4096;

const kFileHeaderBytes = 14;
const kRemedy = "open the bitmap the window's file= names, or save the picture in a paint program as an " +
    "uncompressed 24-bit BMP";

const kCompressionNames = new Map([[kRle8, "RLE8"], [kRle4, "RLE4"], [4, "JPEG"], [5, "PNG"]]);

// The pairs of pixel size and compression Windows reads (an OS/2 header: 1,
// 4, 8 or 24 bits, uncompressed).
function readable({ bits, compression, core }) {
    if (core) return [1, 4, 8, 24].includes(bits);
    if (compression === kRgb) return [1, 4, 8, 16, 24, 32].includes(bits);
    if (compression === kRle8) return bits === 8;
    if (compression === kRle4) return bits === 4;
    if (compression === kBitFields) return bits === 16 || bits === 32;
    return false;
}

function formNotes(fileName, layout, missing) {
    const notes = [];
    const unsure = "Windows reads it, but the simulator may not show";
    const remedy = "if the window stays blank, save the bitmap in a paint program as an uncompressed 8- or 24-bit BMP.";
    if (layout.bits < 8)
        notes.push(
            `${fileName} has ${layout.bits}-bit pixels: ${unsure} a panel bitmap of fewer than 8 bits; ${remedy}`);
    const compressed = kCompressionNames.get(layout.compression);
    if (compressed)
        notes.push(`${fileName} is ${compressed}-compressed: ${unsure} a compressed panel bitmap; ${remedy}`);
    if (layout.core) notes.push(`${fileName} has an OS/2 header: ${unsure} it; ${remedy}`);
    if (missing)
        notes.push(
            `${fileName} names colour ${missing.index} (first at ${missing.x}, ${missing.y}), which its palette ` +
            `of ${layout.paletteEntries} lacks: those pixels are shown black.`);
    return notes;
}

// Reads a .bmp file's bytes; what Windows would not read is refused with
// one line naming the file.
export function readPanelBitmap(bytes, fileName = "the bitmap") {
    // Each refusal says what to do; those of a form Windows does not read say so themselves.
    const refuse = (why) => {
        const todo = why.includes("; ") ? "" : `; ${kRemedy}`;
        throw new PanelBitmapError(`${fileName}: ${why}${todo}.`);
    };
    if (bytes.length < kFileHeaderBytes + 16 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) refuse("not a BMP file");
    const rowsOffset = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(10, true);
    const layout = dibLayout(bytes, kFileHeaderBytes, refuse);
    const { width, height, bits, compression } = layout;
    if (!readable(layout)) {
        const named = kCompressionNames.get(compression) ?? `compression ${compression}`;
        refuse(
            `${bits}-bit pixels with ${compression === kRgb ? "no compression" : named}, not a form Windows ` +
            "reads; save it in a paint program as an uncompressed 8- or 24-bit BMP");
    }
    if (width <= 0 || height === 0) refuse(`${width} x ${layout.storedHeight} pixels, no picture`);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide)
        refuse(`${width} x ${height} pixels, over ${kMaxBitmapSide} a side; type X and Y instead`);
    const compressed = compression === kRle8 || compression === kRle4;
    if (compressed && layout.topDown) refuse("compressed rows stored top-down, which Windows does not read");
    const rowsEnd = rowsOffset + (compressed ? 0 : layout.rowBytes * height);
    if (rowsEnd > bytes.length)
        refuse(`cut short: ${width} x ${height} pixels need ${rowsEnd} bytes, the file has ${bytes.length}`);
    const { pixels, missing } = dibPixels(bytes, layout, rowsOffset, refuse);
    return { width, height, pixels, notes: formNotes(fileName, layout, missing) };
}
