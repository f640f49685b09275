// The page's bitmap decoders held to Pillow's (Debian's python3-pil): every
// form Windows reads, written here, decoded by panel_bitmap.js and by Pillow,
// pixel for pixel; the gauge's own decoder (dib.js) on the bezel as the build
// ships it and on 8-bit bitmaps of a palette whose red and blue differ.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";

import {BitmapError, decodeDib} from "../../../web/core/bitmap/dib.js";
import {readPanelBitmap} from "../../../web/core/panel_cfg/panel_bitmap.js";
import {bmpOfForm} from "../panel/bmp_forms.mjs";

import {bezelBytes} from "./support.mjs";

// Debian's python3 holds Debian's Pillow, whatever python3 comes first on the path.
const python = fs.existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
const pillowScript = new URL("../panel/pillow_pixels.py", import.meta.url).pathname;

// Pillow's RGB pixels of each file, by writing them to a folder of the test's own.
function pillowPixels(files) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-bitmap-pillow-"));
    try {
        const paths = files.map(({ name, bytes }) => {
            const file = path.join(folder, name);
            fs.writeFileSync(file, bytes);
            return file;
        });
        const sizes = execFileSync(python, [pillowScript, ...paths], { encoding: "utf8" }).trim().split("\n");
        return paths.map((file, i) => {
            const [width, height] = sizes[i].split(" ").map(Number);
            return { width, height, rgb: fs.readFileSync(`${file}.rgb`) };
        });
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// The first pixel where an RGBA picture and an RGB one differ, or null.
function firstDifference(read, reference) {
    if (read.width !== reference.width || read.height !== reference.height)
        return `${read.width} x ${read.height}, Pillow ${reference.width} x ${reference.height}`;
    for (let i = 0; i < read.width * read.height; ++i) {
        const ours = [...read.pixels.subarray(i * 4, i * 4 + 3)];
        const theirs = [...reference.rgb.subarray(i * 3, i * 3 + 3)];
        if (ours.join() !== theirs.join() || read.pixels[i * 4 + 3] !== 255)
            return `pixel ${i % read.width},${Math.floor(i / read.width)}: ${ours} alpha ${
                read.pixels[i * 4 + 3]}, Pillow ${theirs}`;
    }
    return null;
}

// Colours whose red and blue differ, so that a swap shows; odd sizes, so that rows pad.
const paletteOf = (count) =>
    Array.from({ length: count }, (_, i) => [(i * 37 + 11) % 256, (i * 91 + 3) % 256, (i * 53 + 200) % 256]);
const indexed = (count, width = 13, height = 5) => ({
    width,
    height,
    palette: paletteOf(count),
    // Runs and single pixels, for the RLE's two kinds of run.
    indexAt: (x, y) => (x < 6 ? Math.floor((x + y) / 3) : x * 7 + y * 3) % count,
});
const direct = (width = 11, height = 4) =>
    ({ width, height, colourAt: (x, y) => [(x * 45 + y * 7) % 256, (x * 13 + y * 60) % 256, 255 - ((x * 29) % 256)] });

const forms = [
    ["1-bit", { bits: 1 }, indexed(2)],
    ["4-bit", { bits: 4 }, indexed(16)],
    ["8-bit", { bits: 8 }, indexed(256, 19, 6)],
    ["8-bit, 20 colours used", { bits: 8, coloursUsed: 20 }, indexed(20)],
    ["8-bit top-down", { bits: 8, topDown: true }, indexed(40)],
    ["4-bit top-down", { bits: 4, topDown: true }, indexed(16)],
    ["RLE8", { bits: 8, compression: "rle" }, indexed(200, 300, 4)],
    ["RLE4", { bits: 4, compression: "rle" }, indexed(16, 23, 5)],
    ["OS/2 header, 8-bit", { bits: 8, header: 12 }, indexed(256)],
    ["OS/2 header, 4-bit", { bits: 4, header: 12 }, indexed(16)],
    ["OS/2 header, 1-bit", { bits: 1, header: 12 }, indexed(2)],
    ["OS/2 header, 24-bit", { bits: 24, header: 12 }, direct()],
    ["V4 header, 8-bit", { bits: 8, header: 108 }, indexed(256)],
    ["V5 header, 8-bit", { bits: 8, header: 124 }, indexed(256)],
    ["V5 header, 4-bit", { bits: 4, header: 124 }, indexed(16)],
    ["V5 header, RLE8", { bits: 8, header: 124, compression: "rle" }, indexed(100)],
    ["V5 header, 24-bit top-down", { bits: 24, header: 124, topDown: true }, direct()],
    ["16-bit 5-5-5", { bits: 16 }, direct()],
    ["16-bit 5-5-5 top-down", { bits: 16, topDown: true }, direct()],
    ["16-bit bit fields 5-6-5", { bits: 16, compression: "bitfields", masks: [0xf800, 0x07e0, 0x001f] }, direct()],
    ["16-bit bit fields 5-5-5", { bits: 16, compression: "bitfields", masks: [0x7c00, 0x03e0, 0x001f] }, direct()],
    [
        "V5 header, 16-bit bit fields 5-6-5",
        { bits: 16, header: 124, compression: "bitfields", masks: [0xf800, 0x07e0, 0x001f, 0] }, direct()
    ],
    ["24-bit", { bits: 24 }, direct()],
    ["24-bit top-down", { bits: 24, topDown: true }, direct()],
    ["32-bit", { bits: 32 }, direct()],
    ["32-bit bit fields", { bits: 32, compression: "bitfields", masks: [0xff0000, 0xff00, 0xff] }, direct()],
    [
        "32-bit bit fields, red high", { bits: 32, compression: "bitfields", masks: [0xff000000, 0xff0000, 0xff00] },
        direct()
    ],
    [
        "V4 header, 32-bit bit fields with alpha",
        { bits: 32, header: 108, compression: "bitfields", masks: [0xff0000, 0xff00, 0xff, 0xff000000] }, direct()
    ],
    [
        "V5 header, 32-bit bit fields top-down",
        { bits: 32, header: 124, compression: "bitfields", masks: [0xff, 0xff00, 0xff0000, 0xff000000], topDown: true },
        direct()
    ],
];

// RLE8 rows ended early (the rest of the row keeps colour 0), and a run
// past a row's end. (Debian's Pillow 9.4 reads a delta's two bytes twice, so
// the delta is checked on its own below.)
const endedEarly = {
    width: 8,
    height: 3,
    palette: paletteOf(6),
    rle: Uint8Array.of(3, 1, 0, 0, 0, 4, 5, 4, 3, 2, 0, 0, 8, 3, 0, 1),
};

test("every form Windows reads gives Pillow's pixels", () => {
    const files =
        forms.map(([what, form, picture], i) => ({ what, name: `form${i}.bmp`, bytes: bmpOfForm(form, picture) }));
    files.push({
        what: "RLE8 rows ended early",
        name: "ended.bmp",
        bytes: bmpOfForm({ bits: 8, compression: "rle" }, endedEarly)
    });
    const references = pillowPixels(files);
    const differing =
        files.map(({ what, bytes }, i) => [what, firstDifference(readPanelBitmap(bytes, "w.bmp"), references[i])])
            .filter(([, difference]) => difference !== null);
    assert.deepEqual(differing, []);
});

test("RLE: a delta skips pixels, which keep colour 0; a run past the row's end is cut there; RLE4's odd runs", () => {
    const palette = [[0, 0, 1], [10, 10, 11], [20, 20, 21]];
    // Bottom row: 2 of colour 1, a delta of 1 right and 1 up; then 9 of colour 2 in a row of 4; the end.
    const rle = Uint8Array.of(2, 1, 0, 2, 1, 1, 9, 2, 0, 1);
    const read = readPanelBitmap(bmpOfForm({ bits: 8, compression: "rle" }, { width: 4, height: 3, palette, rle }));
    const shown = [];
    for (let i = 0; i < 12; ++i) shown.push(read.pixels[i * 4] / 10);
    assert.deepEqual(shown, [0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0], "top row first");
    // RLE4: an absolute run of an odd count (which Pillow 9.4 reads a pixel
    // short), padded to a 16-bit word, then an encoded run alternating two
    // colours.
    const four = Array.from({ length: 6 }, (_, i) => [i * 10, i * 10, i * 10 + 1]);
    const rle4 = Uint8Array.of(0, 5, 0x12, 0x34, 0x50, 0, 4, 0x05, 0, 1);
    const read4 =
        readPanelBitmap(bmpOfForm({ bits: 4, compression: "rle" }, { width: 9, height: 1, palette: four, rle: rle4 }));
    assert.deepEqual(Array.from({ length: 9 }, (_, i) => read4.pixels[i * 4] / 10), [1, 2, 3, 4, 5, 0, 5, 0, 5]);
});

test("the forms the simulator may not show are told in a note; the others are not", () => {
    const notes = (form, picture) => readPanelBitmap(bmpOfForm(form, picture), "w.bmp").notes;
    assert.deepEqual(notes({ bits: 8, header: 124 }, indexed(256)), []);
    assert.deepEqual(notes({ bits: 24, topDown: true }, direct()), []);
    assert.match(notes({ bits: 4 }, indexed(16)).join(), /^w\.bmp has 4-bit pixels: .*save the bitmap/);
    assert.match(notes({ bits: 8, compression: "rle" }, indexed(16)).join(), /^w\.bmp is RLE8-compressed/);
    assert.match(notes({ bits: 8, header: 12 }, indexed(256)).join(), /^w\.bmp has an OS\/2 header/);
    const lacking = bmpOfForm({ bits: 8, coloursUsed: 4 }, indexed(6));
    assert.match(
        readPanelBitmap(lacking, "w.bmp").notes.join(),
        /names colour 4 \(first at 10, 0\), which its palette of 4 lacks/);
});

test("the gauge's decoder gives Pillow's pixels: the bezel as shipped and 8-bit bitmaps", () => {
    const generated = [indexed(256, 19, 6), indexed(7), indexed(256, 64, 3)].map(
        (picture, i) => ({ name: `gauge${i}.bmp`, bytes: bmpOfForm({ bits: 8 }, picture) }));
    const files = [{ name: "bezel.dib", bytes: bezelBytes }, ...generated];
    const references = pillowPixels(files);
    files.forEach(({ name, bytes }, i) => assert.equal(firstDifference(decodeDib(bytes), references[i]), null, name));
});

test("the gauge's decoder takes only the forms it draws, and no pixel of a colour the palette lacks", () => {
    const refused = [
        [bmpOfForm({ bits: 4 }, indexed(16)), /not 4-bit compression 0/],
        [bmpOfForm({ bits: 8, compression: "rle" }, indexed(16)), /not 8-bit compression 1/],
        [bmpOfForm({ bits: 16 }, direct()), /not 16-bit compression 0/],
        [bmpOfForm({ bits: 8, header: 12 }, indexed(256)), /header 12 bytes/],
        [
            bmpOfForm(
                { bits: 8 }, { width: 13, height: 5, palette: paletteOf(4), indexAt: (x, y) => (x * 7 + y * 3) % 6 }),
            /^pixel 4,0 names palette entry 4 of 4$/
        ],
    ];
    for (const [bytes, message] of refused)
        assert.throws(() => decodeDib(bytes), (error) => error instanceof BitmapError && message.test(error.message));
});
