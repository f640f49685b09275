// The forms of device-independent bitmap that Windows reads, decoded to RGBA:
// 1-, 4- and 8-bit palettes (uncompressed, RLE4, RLE8), 16 and 32 bits (5-5-5
// and 8-8-8, or the masks of a bit-field header), 24 bits; rows bottom-up, or
// top-down for a negative height; the 12-byte OS/2 core header (its palette
// of 3-byte entries) and the 40-, 108- and 124-byte headers (the palette
// after the size the header gives). Shared by the gauge's own bitmaps
// (dib.js, which takes only the forms the desk host draws) and the panel
// windows' backgrounds (panel_bitmap.js). One pass over the rows, no
// per-pixel allocation: a 4096 x 4096 picture is read in well under a second.

export const kRgb = 0;
export const kRle8 = 1;
export const kRle4 = 2;
export const kBitFields = 3;
export const kCoreHeaderBytes = 12;
export const kInfoHeaderBytes = 40;

const kDefaultMasks = {
    16: [0x7c00, 0x03e0, 0x001f],
    32: [0xff0000, 0x00ff00, 0x0000ff]
};

// The layout of the header at `at`: the picture's size and form and where its
// palette stands. `refuse(why)` throws; it is called for what is cut short or
// no bitmap header at all, the callers judge the forms.
export function dibLayout(bytes, at, refuse) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (at + 4 > bytes.length) refuse("cut short in its header");
    const headerBytes = view.getUint32(at, true);
    const core = headerBytes === kCoreHeaderBytes;
    if (!core && headerBytes < kInfoHeaderBytes)
        refuse(`a BMP header of ${headerBytes} bytes, not one Windows reads (12, 40, 108 or 124)`);
    if (at + Math.min(headerBytes, 64) > bytes.length) refuse("cut short in its header");
    const layout = core ? {
        headerBytes,
        core,
        width: view.getUint16(at + 4, true),
        storedHeight: view.getUint16(at + 6, true),
        bits: view.getUint16(at + 10, true),
        compression: kRgb,
        coloursUsed: 0,
    } :
                          {
                              headerBytes,
                              core,
                              width: view.getInt32(at + 4, true),
                              storedHeight: view.getInt32(at + 8, true),
                              bits: view.getUint16(at + 14, true),
                              compression: view.getUint32(at + 16, true),
                              coloursUsed: view.getUint32(at + 32, true),
                          };
    layout.height = Math.abs(layout.storedHeight);
    layout.topDown = layout.storedHeight < 0;
    // A 40-byte header keeps a bit-field picture's masks after it; the longer
    // ones hold them.
    let paletteAt = at + headerBytes;
    layout.masks = kDefaultMasks[layout.bits] ?? null;
    if (layout.compression === kBitFields) {
        const masksAt = headerBytes === kInfoHeaderBytes ? paletteAt : at + kInfoHeaderBytes;
        if (masksAt + 12 > bytes.length) refuse("cut short in its colour masks");
        layout.masks = [0, 4, 8].map((offset) => view.getUint32(masksAt + offset, true));
        if (headerBytes === kInfoHeaderBytes) paletteAt += 12;
    }
    layout.paletteAt = paletteAt;
    layout.paletteEntryBytes = core ? 3 : 4;
    const most = layout.bits <= 8 ? 1 << layout.bits : 0;
    layout.paletteEntries = layout.coloursUsed === 0 ? most : Math.min(layout.coloursUsed, most);
    layout.paletteEnd = paletteAt + layout.paletteEntries * layout.paletteEntryBytes;
    if (layout.paletteEnd > bytes.length) refuse("cut short in its palette");
    layout.rowBytes = Math.ceil((layout.width * layout.bits) / 32) * 4;
    return layout;
}

// The palette as RGBA words in the pixels' byte order, 256 entries whatever
// the file holds: those it lacks are opaque black.
function paletteWords(bytes, layout) {
    const words = new Uint32Array(256);
    const out = new Uint8Array(words.buffer);
    for (let i = 0; i < 256; ++i) {
        const at = layout.paletteAt + i * layout.paletteEntryBytes;
        if (i < layout.paletteEntries) {
            out[i * 4] = bytes[at + 2];
            out[i * 4 + 1] = bytes[at + 1];
            out[i * 4 + 2] = bytes[at];
        }
        out[i * 4 + 3] = 255;
    }
    return words;
}

// A mask's lowest bit and the greatest value under it; a channel shows
// value * 255 / greatest, rounded down.
function maskScale(mask) {
    if (mask === 0) return { shift: 0, top: 0 };
    let shift = 0;
    while (((mask >>> shift) & 1) === 0) ++shift;
    return { shift, top: mask >>> shift };
}

// The palette indices of an RLE8 or RLE4 picture, row 0 the file's first
// (bottom) row; pixels it skips keep index 0. A run past a row's end is cut
// there, as Windows draws it.
function rleIndices(bytes, layout, rowsAt, refuse) {
    const { width, height } = layout;
    const four = layout.compression === kRle4;
    const indices = new Uint8Array(width * height);
    let x = 0;
    let y = 0;
    let at = rowsAt;
    const put = (index) => {
        if (x < width && y < height) indices[y * width + x] = index;
        ++x;
    };
    while (at + 2 <= bytes.length && y < height) {
        const count = bytes[at];
        const value = bytes[at + 1];
        at += 2;
        if (count > 0) {
            const end = Math.min(count, width - x);
            if (four) {
                for (let i = 0; i < end; ++i) put(i % 2 === 0 ? value >> 4 : value & 15);
            } else {
                for (let i = 0; i < end; ++i) put(value);
            }
            x += count - Math.max(end, 0);
        } else if (value === 0) {
            x = 0;
            ++y;
        } else if (value === 1) {
            return indices;
        } else if (value === 2) {
            if (at + 2 > bytes.length) refuse("cut short in its compressed rows");
            x += bytes[at];
            y += bytes[at + 1];
            at += 2;
        } else {
            const runBytes = four ? Math.ceil(value / 2) : value;
            if (at + runBytes > bytes.length) refuse("cut short in its compressed rows");
            for (let i = 0; i < value; ++i)
                put(four ? (i % 2 === 0 ? bytes[at + (i >> 1)] >> 4 : bytes[at + (i >> 1)] & 15) : bytes[at + i]);
            at += runBytes + ((runBytes & 1) === 1 ? 1 : 0);  // runs keep to 16-bit words
        }
    }
    return indices;
}

// Each channel's value under its mask scaled to 0-255 (value * 255 /
// greatest, rounded down), as an RGBA word in the pixels' byte order.
function channelScaler(masks) {
    const scales = masks.slice(0, 3).map(maskScale);
    return (word) => {
        let out = 0xff000000;
        for (let c = 0; c < 3; ++c) {
            const { shift, top } = scales[c];
            if (top !== 0) out |= Math.floor((((word & masks[c]) >>> shift) * 255) / top) << (c * 8);
        }
        return out >>> 0;
    };
}

// The first pixel, top row first, whose palette index the palette lacks.
function firstMissing(layout, indexAt) {
    for (let y = 0; y < layout.height; ++y) {
        for (let x = 0; x < layout.width; ++x) {
            const index = indexAt(x, y);
            if (index >= layout.paletteEntries) return { x, y, index };
        }
    }
    return null;
}

// The picture's RGBA pixels, top row first, from its rows at `rowsAt` (which
// the caller has checked hold rowBytes x height bytes when uncompressed).
// Returns { pixels, missing }: missing is the first pixel naming a palette
// entry the file lacks, { x, y, index }, or null. Each form has a loop of its
// own that writes a word per pixel.
export function dibPixels(bytes, layout, rowsAt, refuse) {
    const { width, height, bits, rowBytes } = layout;
    const pixels = new Uint8ClampedArray(width * height * 4);
    const words = new Uint32Array(pixels.buffer);
    const fileRowOf = (y) => (layout.topDown ? y : height - 1 - y);
    if (bits <= 8) {
        const palette = paletteWords(bytes, layout);
        const rle = layout.compression === kRle8 || layout.compression === kRle4;
        const indices = rle ? rleIndices(bytes, layout, rowsAt, refuse) : null;
        const perByte = 8 / bits;
        const lowMask = (1 << bits) - 1;
        const indexAt = (x, y) => {
            const fileRow = fileRowOf(y);
            if (rle) return indices[fileRow * width + x];
            const at = rowsAt + fileRow * rowBytes;
            return bits === 8 ? bytes[at + x] :
                                (bytes[at + Math.floor(x / perByte)] >> (8 - bits * ((x % perByte) + 1))) & lowMask;
        };
        for (let y = 0; y < height; ++y) {
            const fileRow = fileRowOf(y);
            const out = y * width;
            if (rle) {
                const from = fileRow * width;
                for (let x = 0; x < width; ++x) words[out + x] = palette[indices[from + x]];
            } else if (bits === 8) {
                const rowAt = rowsAt + fileRow * rowBytes;
                for (let x = 0; x < width; ++x) words[out + x] = palette[bytes[rowAt + x]];
            } else {
                const rowAt = rowsAt + fileRow * rowBytes;
                const perByteLog = bits === 4 ? 1 : 3;
                for (let x = 0; x < width; ++x) {
                    const shift = 8 - bits * ((x & (perByte - 1)) + 1);
                    words[out + x] = palette[(bytes[rowAt + (x >> perByteLog)] >> shift) & lowMask];
                }
            }
        }
        const missing = layout.paletteEntries < 1 << bits ? firstMissing(layout, indexAt) : null;
        return { pixels, missing };
    }
    // 16 bits: every word's colour worked out once.
    const scale = layout.masks ? channelScaler(layout.masks) : null;
    const scaled = bits === 16 ? new Uint32Array(65536).map((_, word) => scale(word)) : null;
    // 32 bits of masks that are whole bytes: each channel the byte its mask names.
    const byteMasks = [0xff, 0xff00, 0xff0000, 0xff000000];
    const bytesOfMasks = bits === 32 && layout.masks.slice(0, 3).every((mask) => byteMasks.includes(mask >>> 0)) ?
        layout.masks.slice(0, 3).map((mask) => byteMasks.indexOf(mask >>> 0)) :
        null;
    for (let y = 0; y < height; ++y) {
        let at = rowsAt + fileRowOf(y) * rowBytes;
        const out = y * width;
        if (bits === 24) {
            for (let x = 0; x < width; ++x, at += 3)
                words[out + x] = (bytes[at + 2] | (bytes[at + 1] << 8) | (bytes[at] << 16) | 0xff000000) >>> 0;
        } else if (bits === 16) {
            for (let x = 0; x < width; ++x, at += 2) words[out + x] = scaled[bytes[at] | (bytes[at + 1] << 8)];
        } else if (bytesOfMasks) {
            const [r, g, b] = bytesOfMasks;
            for (let x = 0; x < width; ++x, at += 4)
                words[out + x] = (bytes[at + r] | (bytes[at + g] << 8) | (bytes[at + b] << 16) | 0xff000000) >>> 0;
        } else {
            for (let x = 0; x < width; ++x, at += 4)
                words[out + x] =
                    scale(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24));
        }
    }
    return { pixels, missing: null };
}
