// The DIB decoder at the edges that a picture seldom reaches: an RLE delta
// that moves right and up by different amounts, a bit-field header whose
// masks the file cuts short, and a header cut anywhere before the fields it
// reads.
import assert from "node:assert/strict";
import {test} from "node:test";

import {dibLayout} from "../../../web/core/bitmap/dib_decoder.js";
import {PanelBitmapError, readPanelBitmap} from "../../../web/core/panel_cfg/panel_bitmap.js";
import {bmpOfForm} from "../panel/bmp_forms.mjs";

const palette = [[0, 0, 0], [255, 0, 0], [0, 0, 255]];

test("an RLE delta moves right by its first byte and up by its second", () => {
    // 5 x 4, RLE8 and RLE4: a red pixel at the start, then a delta and a blue one.
    for (const [dx, dy] of [[3, 1], [1, 2], [0, 3], [2, 0]]) {
        for (const bits of [8, 4]) {
            const pixel = (index) => [1, bits === 4 ? index << 4 : index];
            const rle = [...pixel(1), 0, 2, dx, dy, ...pixel(2), 0, 1];
            const bytes = bmpOfForm({ bits, compression: "rle" }, { width: 5, height: 4, palette, rle });
            const read = readPanelBitmap(bytes, "w.bmp");
            // File rows run bottom-up: file row r is picture row 3 - r.
            const at = (x, fileRow) => {
                const i = ((3 - fileRow) * 5 + x) * 4;
                return [...read.pixels.subarray(i, i + 3)];
            };
            assert.deepEqual(at(0, 0), [255, 0, 0], `${bits} bits, delta ${dx},${dy}: the first pixel`);
            assert.deepEqual(at(1 + dx, dy), [0, 0, 255], `${bits} bits, delta ${dx},${dy}: the pixel after it`);
            const blue = [];
            for (let i = 0; i < read.pixels.length; i += 4)
                if (read.pixels[i + 2] === 255) blue.push(i / 4);
            assert.equal(blue.length, 1, `${bits} bits, delta ${dx},${dy}: one blue pixel`);
        }
    }
});

test("a bit-field header whose masks the file cuts short is refused in one line", () => {
    const whole = bmpOfForm(
        { bits: 16, compression: "bitfields", masks: [0xf800, 0x07e0, 0x001f] },
        { width: 2, height: 1, colourAt: () => [0, 0, 0] });
    // The file header (14) and the 40-byte header, then the three 4-byte masks.
    for (const maskBytes of [0, 1, 4, 8, 11]) {
        const cut = whole.subarray(0, 14 + 40 + maskBytes);
        assert.throws(
            () => readPanelBitmap(cut, "w.bmp"),
            (error) => error instanceof PanelBitmapError && /^w\.bmp: .*cut short/.test(error.message) &&
                !error.message.includes("\n"),
            `${maskBytes} bytes of masks`);
    }
});

test("a header cut before the fields it reads is refused, whatever its size", () => {
    const refusal = (why) => {
        throw new Error(why);
    };
    for (const headerBytes of [40, 108, 124]) {
        const header = new Uint8Array(headerBytes);
        const view = new DataView(header.buffer);
        view.setUint32(0, headerBytes, true);
        view.setInt32(4, 2, true);
        view.setInt32(8, 2, true);
        view.setUint16(12, 1, true);
        view.setUint16(14, 24, true);
        assert.equal(dibLayout(header, 0, refusal).width, 2, `the whole ${headerBytes}-byte header`);
        for (const kept of [4, 15, 16, 17, 20, 33, 36, 39, 48, 63].filter((n) => n < headerBytes)) {
            assert.throws(
                () => dibLayout(header.subarray(0, kept), 0, refusal), /cut short in its header/,
                `${kept} of ${headerBytes} bytes`);
        }
    }
});
