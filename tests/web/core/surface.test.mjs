// The panel's picture: a box filled and an image copied at any place, across
// every edge of the picture or wholly outside it, give what putting their
// pixels down one at a time would, and nothing outside the picture.
import assert from "node:assert/strict";
import {test} from "node:test";

import {Surface} from "../../../web/core/host/surface.js";

// A 5 x 4 image: pure black in one corner (transparent when asked), colours elsewhere.
function image() {
    const width = 5;
    const height = 4;
    const pixels = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; ++i) pixels.set(i === 0 ? [0, 0, 0, 255] : [i, 100 + i, 200, 255], i * 4);
    return { width, height, pixels };
}

// What the picture holds when each pixel is put down by itself.
function onePixelAtATime(width, height, put) {
    const surface = new Surface(width, height);
    put((x, y, rgba) => surface.setPixel(x, y, rgba));
    return surface.pixels;
}

const kPlaces = [[0, 0], [2, 1], [-2, -1], [5, 3], [6, 5], [-5, 0], [0, -4], [8, 0], [-6, -6]];

test("an image copied anywhere, transparent or not, as pixel by pixel", () => {
    const picture = image();
    for (const [x, y] of kPlaces) {
        for (const transparent of [false, true]) {
            const surface = new Surface(8, 6);
            surface.blit(picture, x, y, transparent);
            const wanted = onePixelAtATime(8, 6, (put) => {
                for (let row = 0; row < picture.height; ++row) {
                    for (let column = 0; column < picture.width; ++column) {
                        const at = (row * picture.width + column) * 4;
                        const p = picture.pixels.slice(at, at + 4);
                        if (transparent && p[0] === 0 && p[1] === 0 && p[2] === 0) continue;
                        put(x + column, y + row, [p[0], p[1], p[2], 255]);
                    }
                }
            });
            assert.deepEqual(surface.pixels, wanted, `at ${x},${y}, transparent ${transparent}`);
        }
    }
});

test("a box filled anywhere, empty and oversized ones too, as pixel by pixel", () => {
    const boxes = [
        ...kPlaces.map(([x, y]) => ({ x, y, width: 4, height: 3 })), { x: 1, y: 1, width: 0, height: 3 },
        { x: 1, y: 1, width: -2, height: 3 }, { x: -10, y: -10, width: 100, height: 100 }
    ];
    for (const box of boxes) {
        const surface = new Surface(8, 6);
        surface.fillBox(box, [9, 8, 7, 6]);
        const wanted = onePixelAtATime(8, 6, (put) => {
            for (let y = box.y; y < box.y + box.height; ++y)
                for (let x = box.x; x < box.x + box.width; ++x) put(x, y, [9, 8, 7, 6]);
        });
        assert.deepEqual(surface.pixels, wanted, JSON.stringify(box));
    }
});
