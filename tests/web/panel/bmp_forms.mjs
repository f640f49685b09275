// Writes .bmp files of every form Windows reads, for the bitmap tests: a
// picture given as a palette and an index per pixel (1, 4 and 8 bits,
// uncompressed or RLE) or as a colour per pixel (16, 24, 32 bits), under a
// 12-byte OS/2, 40-byte, 108-byte (V4) or 124-byte (V5) header.
//
// form: { bits, header = 40, topDown = false, compression = "rgb" | "rle" |
//   "bitfields", masks (bit fields: [r, g, b] or [r, g, b, a]), coloursUsed,
//   fileHeader = true (false: a resource's bytes, the rows after the palette) }
// picture: { width, height, palette: [[r, g, b]], indexAt(x, y) } or
//   { width, height, colourAt(x, y) → [r, g, b] }.
// RLE rows come from rleRows(picture, bits) unless picture.rle gives them.

const kMaskDefaults = {
    16: [0x7c00, 0x03e0, 0x001f],
    32: [0xff0000, 0x00ff00, 0x0000ff]
};

// A row of palette indices as RLE8 or RLE4: runs of one index encoded, the
// rest in absolute runs (of an even length at 4 bits), each row ended, the
// picture ended.
export function rleRows({width, height, indexAt}, bits) {
    const out = [];
    for (let y = 0; y < height; ++y) {
        const row = Array.from({ length: width }, (_, x) => indexAt(x, y));
        let x = 0;
        while (x < width) {
            let run = 1;
            while (x + run < width && run < 255 && row[x + run] === row[x]) ++run;
            if (run >= 2) {
                out.push(run, bits === 4 ? (row[x] << 4) | row[x] : row[x]);
                x += run;
                continue;
            }
            let length = 1;
            while (x + length < width && length < 254 && row[x + length] !== row[x + length + 1]) ++length;
            if (bits === 4) length &= ~1;
            if (length < 3) {
                out.push(1, bits === 4 ? row[x] << 4 : row[x]);
                ++x;
                continue;
            }
            const run4 = [];
            for (let i = 0; i < length; i += bits === 4 ? 2 : 1)
                run4.push(bits === 4 ? (row[x + i] << 4) | row[x + i + 1] : row[x + i]);
            out.push(0, length, ...run4);
            if (run4.length % 2 === 1) out.push(0);
            x += length;
        }
        out.push(0, y === height - 1 ? 1 : 0);
    }
    return Uint8Array.from(out);
}

function headerBytes(form, width, height, paletteCount, pixelBytes) {
    const size = form.header ?? 40;
    const out = new Uint8Array(size);
    const view = new DataView(out.buffer);
    view.setUint32(0, size, true);
    if (size === 12) {
        view.setUint16(4, width, true);
        view.setUint16(6, height, true);
        view.setUint16(8, 1, true);
        view.setUint16(10, form.bits, true);
        return out;
    }
    const compression = { rgb: 0, rle: form.bits === 8 ? 1 : 2, bitfields: 3 }[form.compression ?? "rgb"];
    view.setInt32(4, width, true);
    view.setInt32(8, form.topDown ? -height : height, true);
    view.setUint16(12, 1, true);
    view.setUint16(14, form.bits, true);
    view.setUint32(16, compression, true);
    view.setUint32(20, pixelBytes, true);
    view.setUint32(32, form.coloursUsed ?? paletteCount, true);
    if (size >= 52 && form.compression === "bitfields")
        (form.masks ?? kMaskDefaults[form.bits]).forEach((mask, i) => view.setUint32(40 + i * 4, mask, true));
    return out;
}

function directPixel(form, [r, g, b]) {
    if (form.compression !== "bitfields" && form.bits === 16) return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    const masks = form.masks ?? kMaskDefaults[form.bits];
    // Each channel's 8 bits cut to its mask's width, at its mask's place.
    let word = 0;
    [r, g, b].forEach((value, c) => {
        const mask = masks[c] >>> 0;
        if (mask === 0) return;
        let shift = 0;
        while (((mask >>> shift) & 1) === 0) ++shift;
        let width = 0;
        while (((mask >>> (shift + width)) & 1) === 1) ++width;
        word = (word | ((value >> (8 - Math.min(8, width))) << shift)) >>> 0;
    });
    return word;
}

function uncompressedRows(form, picture) {
    const { width, height } = picture;
    const rowBytes = Math.ceil((width * form.bits) / 32) * 4;
    const rows = new Uint8Array(rowBytes * height);
    const view = new DataView(rows.buffer);
    for (let y = 0; y < height; ++y) {
        const rowAt = (form.topDown ? y : height - 1 - y) * rowBytes;
        for (let x = 0; x < width; ++x) {
            if (form.bits <= 8) {
                const perByte = 8 / form.bits;
                const at = rowAt + Math.floor(x / perByte);
                rows[at] |= picture.indexAt(x, y) << (8 - form.bits * ((x % perByte) + 1));
            } else if (form.bits === 24) {
                const [r, g, b] = picture.colourAt(x, y);
                rows.set([b, g, r], rowAt + x * 3);
            } else if (form.bits === 16) {
                view.setUint16(rowAt + x * 2, directPixel(form, picture.colourAt(x, y)), true);
            } else {
                view.setUint32(rowAt + x * 4, directPixel(form, picture.colourAt(x, y)), true);
            }
        }
    }
    return rows;
}

export function bmpOfForm(form, picture) {
    const { width, height } = picture;
    const palette = form.bits <= 8 ? picture.palette : [];
    const entryBytes = form.header === 12 ? 3 : 4;
    const paletteBytes = new Uint8Array(palette.length * entryBytes);
    palette.forEach(([r, g, b], i) => paletteBytes.set([b, g, r], i * entryBytes));
    const afterHeader = (form.header ?? 40) === 40 && form.compression === "bitfields" ?
        new Uint8Array(new Uint32Array(form.masks ?? kMaskDefaults[form.bits]).slice(0, 3).buffer) :
        new Uint8Array(0);
    const rows =
        form.compression === "rle" ? (picture.rle ?? rleRows(picture, form.bits)) : uncompressedRows(form, picture);
    const header = headerBytes(form, width, height, palette.length, rows.length);
    const fileHeader = form.fileHeader === false ? 0 : 14;
    const rowsAt = fileHeader + header.length + afterHeader.length + paletteBytes.length;
    const bytes = new Uint8Array(rowsAt + rows.length);
    let at = fileHeader;
    for (const part of [header, afterHeader, paletteBytes, rows]) {
        bytes.set(part, at);
        at += part.length;
    }
    if (fileHeader) {
        const view = new DataView(bytes.buffer);
        bytes.set([0x42, 0x4d]);
        view.setUint32(2, bytes.length, true);
        view.setUint32(10, rowsAt, true);
    }
    return bytes;
}
