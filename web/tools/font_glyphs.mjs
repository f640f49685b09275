// A TrueType font with the outlines of the glyphs that no character of a
// given set needs taken out, for the page to carry: every table but glyf and
// loca stays byte for byte (the character map, the advances, the vertical
// metrics, the hinting programs), and so does each glyph kept, with its own
// instructions; a glyph taken out is an empty one, as a space is. Text of
// those characters measures and draws as with the whole font, and any other
// character still measures as it did.

const kTableRecordBytes = 16;
const kCompositeMoreComponents = 0x20;
const kCompositeWordArguments = 0x01;
const kCompositeScale = 0x08;
const kCompositeXYScale = 0x40;
const kCompositeTwoByTwo = 0x80;

function tables(font) {
    const count = font.readUInt16BE(4);
    const found = new Map();
    for (let i = 0; i < count; ++i) {
        const at = 12 + i * kTableRecordBytes;
        found.set(
            font.toString("latin1", at, at + 4),
            { offset: font.readUInt32BE(at + 8), length: font.readUInt32BE(at + 12) });
    }
    return found;
}

// The glyph of each character, from the Windows Unicode character map (format 4).
function glyphsOfCharacters(font, cmap, characters) {
    const subtables = font.readUInt16BE(cmap.offset + 2);
    let map = -1;
    for (let i = 0; i < subtables; ++i) {
        const at = cmap.offset + 4 + i * 8;
        if (font.readUInt16BE(at) === 3 && font.readUInt16BE(at + 2) === 1)
            map = cmap.offset + font.readUInt32BE(at + 4);
    }
    if (map < 0 || font.readUInt16BE(map) !== 4) throw new Error("the font has no Windows Unicode character map");
    const segments = font.readUInt16BE(map + 6) / 2;
    const ends = map + 14;
    const starts = ends + segments * 2 + 2;
    const deltas = starts + segments * 2;
    const rangeOffsets = deltas + segments * 2;
    const glyphs = [];
    for (const character of characters) {
        const code = character.codePointAt(0);
        for (let s = 0; s < segments; ++s) {
            if (code > font.readUInt16BE(ends + s * 2)) continue;
            const start = font.readUInt16BE(starts + s * 2);
            if (code < start) break;
            const delta = font.readUInt16BE(deltas + s * 2);
            const rangeOffset = font.readUInt16BE(rangeOffsets + s * 2);
            let glyph = code;
            if (rangeOffset !== 0) {
                glyph = font.readUInt16BE(rangeOffsets + s * 2 + rangeOffset + (code - start) * 2);
                if (glyph === 0) break;
            }
            glyphs.push((glyph + delta) & 0xffff);
            break;
        }
    }
    return glyphs;
}

// The glyphs a composite glyph is made of.
function components(font, at) {
    const found = [];
    let flags;
    do {
        flags = font.readUInt16BE(at);
        found.push(font.readUInt16BE(at + 2));
        at += 4 + ((flags & kCompositeWordArguments) !== 0 ? 4 : 2);
        if ((flags & kCompositeScale) !== 0)
            at += 2;
        else if ((flags & kCompositeXYScale) !== 0)
            at += 4;
        else if ((flags & kCompositeTwoByTwo) !== 0)
            at += 8;
    } while ((flags & kCompositeMoreComponents) !== 0);
    return found;
}

// The sum of a table's big-endian words, its last one padded with zeros.
function checksum(bytes) {
    const padded = Buffer.alloc((bytes.length + 3) & ~3);
    bytes.copy(padded);
    let sum = 0;
    for (let i = 0; i < padded.length; i += 4) sum = (sum + padded.readUInt32BE(i)) >>> 0;
    return sum;
}

// font: the bytes of a TrueType font; characters: a string of those to keep.
export function fontForCharacters(font, characters) {
    const found = tables(font);
    for (const needed of ["head", "loca", "glyf", "cmap", "maxp"])
        if (!found.has(needed)) throw new Error(`the font has no ${needed} table`);
    const head = found.get("head");
    const longOffsets = font.readInt16BE(head.offset + 50) === 1;
    const glyphCount = font.readUInt16BE(found.get("maxp").offset + 4);
    const loca = found.get("loca").offset;
    const glyf = found.get("glyf").offset;
    const offsetOf = (glyph) =>
        longOffsets ? font.readUInt32BE(loca + glyph * 4) : font.readUInt16BE(loca + glyph * 2) * 2;

    // .notdef, the characters' glyphs, and the glyphs those are made of.
    const kept = new Set();
    const pending = [0, ...glyphsOfCharacters(font, found.get("cmap"), characters)];
    while (pending.length !== 0) {
        const glyph = pending.pop();
        if (kept.has(glyph) || glyph >= glyphCount) continue;
        kept.add(glyph);
        const start = offsetOf(glyph);
        if (offsetOf(glyph + 1) > start && font.readInt16BE(glyf + start) < 0)
            pending.push(...components(font, glyf + start + 10));
    }

    const outlines = [];
    const newLoca = Buffer.alloc((glyphCount + 1) * (longOffsets ? 4 : 2));
    let length = 0;
    for (let glyph = 0; glyph <= glyphCount; ++glyph) {
        if (longOffsets)
            newLoca.writeUInt32BE(length, glyph * 4);
        else
            newLoca.writeUInt16BE(length / 2, glyph * 2);
        if (glyph === glyphCount || !kept.has(glyph)) continue;
        const outline = font.subarray(glyf + offsetOf(glyph), glyf + offsetOf(glyph + 1));
        outlines.push(outline);
        length += outline.length;
    }
    const replaced = new Map([["glyf", Buffer.concat(outlines)], ["loca", newLoca]]);

    // The tables in their own order, each on a four-byte boundary, their checksums
    // and the head's whole-font adjustment made afresh.
    const count = font.readUInt16BE(4);
    const directory = Buffer.from(font.subarray(0, 12 + count * kTableRecordBytes));
    const parts = [directory];
    let offset = directory.length;
    let headAt = -1;
    for (let i = 0; i < count; ++i) {
        const record = 12 + i * kTableRecordBytes;
        const tag = font.toString("latin1", record, record + 4);
        const table = found.get(tag);
        const bytes = Buffer.from(replaced.get(tag) ?? font.subarray(table.offset, table.offset + table.length));
        if (tag === "head") {
            bytes.writeUInt32BE(0, 8);
            headAt = offset;
        }
        directory.writeUInt32BE(checksum(bytes), record + 4);
        directory.writeUInt32BE(offset, record + 8);
        directory.writeUInt32BE(bytes.length, record + 12);
        const padded = Buffer.alloc((bytes.length + 3) & ~3);
        bytes.copy(padded);
        parts.push(padded);
        offset += padded.length;
    }
    const whole = Buffer.concat(parts);
    whole.writeUInt32BE((0xb1b0afba - checksum(whole)) >>> 0, headAt + 8);
    return whole;
}
