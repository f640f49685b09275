// Window bitmaps as the panel draws them: every depth it draws gives the same
// picture, and what Windows does not read is refused in one line. (Every form
// against Pillow: bitmap_pillow.test.mjs.)
import assert from "node:assert/strict";
import {test} from "node:test";

import {PanelBitmapError, readPanelBitmap} from "../../../web/core/panel_cfg/panel_bitmap.js";
import {bmpFile} from "../panel/bmp_file.mjs";
import {bmpOfForm} from "../panel/bmp_forms.mjs";

// Seven columns of colours over three rows, odd sizes so that rows pad.
const colours = [[0, 0, 0], [255, 255, 255], [255, 0, 0], [0, 255, 0], [0, 0, 255], [200, 120, 40], [8, 64, 248]];
const picture = (x, y) => colours[(x + y) % colours.length];
const [width, height] = [7, 3];
const five = (v) => Math.floor(((v >> 3) * 255) / 31);  // what 5 bits of a channel show, as Pillow shows them

test("8, 16, 24 and 32 bits, bottom-up and top-down, give the picture", () => {
    for (const bits of [8, 16, 24, 32]) {
        for (const topDown of [false, true]) {
            const read = readPanelBitmap(bmpFile(width, height, picture, { bits, topDown }), "w.bmp");
            assert.deepEqual([read.width, read.height], [width, height]);
            for (let y = 0; y < height; ++y) {
                for (let x = 0; x < width; ++x) {
                    const want = picture(x, y).map((v) => (bits === 16 ? five(v) : v));
                    const at = (y * width + x) * 4;
                    assert.deepEqual(
                        [...read.pixels.subarray(at, at + 4)], [...want, 255],
                        `${bits} bits, top-down ${topDown}, ${x},${y}`);
                }
            }
        }
    }
});

test("a 16-bit bitmap of 5-6-5 bit-field masks", () => {
    const bytes = bmpFile(2, 1, () => [0, 0, 0], { bits: 16 });
    const grown = new Uint8Array(bytes.length + 12);
    grown.set(bytes.subarray(0, 54));
    const view = new DataView(grown.buffer);
    view.setUint32(10, 66, true);
    view.setUint32(30, 3, true);
    [0xf800, 0x07e0, 0x001f].forEach((mask, i) => view.setUint32(54 + i * 4, mask, true));
    view.setUint16(66, 0xf800, true);  // red
    view.setUint16(68, 0x07e0, true);  // green
    assert.deepEqual([...readPanelBitmap(grown).pixels], [255, 0, 0, 255, 0, 255, 0, 255]);
});

test("what Windows does not read is refused in one line naming the file", () => {
    const good = () => bmpFile(width, height, picture, { bits: 24 });
    const bent = (change) => {
        const b = good();
        change(new DataView(b.buffer), b);
        return b;
    };
    const refused = [
        [new Uint8Array(0), /not a BMP file/],
        [
            Uint8Array.from(Buffer.from(
                "\x89PNG\r\n\x1a\n" +
                    " ".repeat(60),
                "latin1")),
            /not a BMP file/
        ],
        [bent((v) => v.setUint16(28, 2, true)), /2-bit pixels with no compression, not a form Windows reads; save it/],
        [bent((v) => v.setUint32(30, 1, true)), /24-bit pixels with RLE8, not a form Windows reads/],
        [bent((v) => v.setUint32(30, 3, true)), /24-bit pixels with compression 3, not a form Windows reads/],
        [bent((v) => v.setUint32(30, 5, true)), /24-bit pixels with PNG, not a form Windows reads/],
        [
            bent(
                (v) => v.setUint32(30, 1, true) || v.setUint16(28, 8, true) || v.setInt32(22, -3, true) ||
                    v.setUint32(46, 1, true)),
            /compressed rows stored top-down/
        ],
        [bent((v) => v.setInt32(18, 4097, true)), /4097 x 3 pixels, over 4096 a side/],
        [bent((v) => v.setInt32(22, -4097, true)), /7 x 4097 pixels, over 4096 a side/],
        [bent((v) => v.setInt32(18, 0, true)), /no picture/],
        [bent((v) => v.setUint32(14, 20, true)), /a BMP header of 20 bytes, not one Windows reads/],
        [
            bmpOfForm({ bits: 32, header: 12 }, { width: 2, height: 2, colourAt: () => [1, 2, 3] }),
            /32-bit pixels with no compression, not a form Windows reads/
        ],
        [good().subarray(0, 80), /cut short/],
    ];
    for (const [bytes, message] of refused) {
        assert.throws(
            () => readPanelBitmap(bytes, "w.bmp"),
            (error) => error instanceof PanelBitmapError && error.message.startsWith("w.bmp: ") &&
                message.test(error.message) && !error.message.includes("\n"),
            String(message));
    }
    const side = readPanelBitmap(bmpFile(4096, 1, () => [1, 2, 3]));
    assert.equal(side.width, 4096, "4096 itself is drawn");
});
