// The page's panel editor core for `make bench`: the time readPanelCfg and
// placeGauge take over large but legal panels (20,000 and 70,645 windows,
// 60,000 gauges, 1 MB of hostile runs) and readPanelBitmap over 4096 x 4096
// bitmaps of each common form. The quickest of three runs each, in Node; the
// page cuts its own work (drawing the list, the canvas) in slices.
//   node tests/web/panel_cfg_bench.mjs
import {performance} from "node:perf_hooks";

import {readPanelBitmap} from "../../web/core/panel_cfg/panel_bitmap.js";
import {placeGauge, readPanelCfg} from "../../web/core/panel_cfg/panel_cfg.js";

import {bmpOfForm} from "./panel/bmp_forms.mjs";
import {bytes} from "./panel/panel_cfg_fixtures.mjs";

const quickest = (work) => {
    let best = Infinity;
    for (let run = 0; run < 3; ++run) {
        const start = performance.now();
        work();
        best = Math.min(best, performance.now() - start);
    }
    return best;
};

// Windows with a bitmap each, or (as many as 1 MB holds) headers alone.
const windows = (count, withBitmaps) => {
    let text = "";
    for (let i = 0; i < count; ++i) text += withBitmaps ? `[Window${i}]\r\nfile=w${i}.bmp\r\n` : `[Window${i}]\n`;
    return bytes(text);
};
const gauges = (count) => {
    let text = "[Window00]\r\nfile=main.bmp\r\n";
    for (let i = 0; i < count; ++i) text += `gauge${i}=G,${i % 10},1\n`;
    return bytes(text);
};
const runs = () => bytes(`[Window00]\n${
        ["gauge00=A", " ".repeat(200000), ",".repeat(200000), ";".repeat(200000), "//".repeat(200000)].join("\n")}\n`);

console.log("panel.cfg editor, read and place (quickest of 3):");
for (const [name, make] of [
         ["20,000 windows", () => windows(20000, true)],
         ["70,645 windows", () => windows(70645, false)],
         ["60,000 gauges in one window", () => gauges(60000)],
         ["1 MB of runs of blanks, commas, ; and //", runs],
]) {
    const file = make();
    const ms = quickest(() => {
        const cfg = readPanelCfg(file);
        placeGauge(cfg, cfg.windows[0].number, 1, 2);
    });
    console.log(`  ${name.padEnd(44)} ${(file.length / 2 ** 20).toFixed(2)} MiB ${ms.toFixed(0).padStart(5)} ms`);
}

const side = 4096;
const palette = Array.from({ length: 256 }, (_, i) => [i, 255 - i, i ^ 0x55]);
console.log(`panel bitmap reader, ${side} x ${side} (quickest of 3):`);
for (const [name, form, picture] of [
         ["8-bit", { bits: 8 }, { palette, indexAt: (x, y) => (x ^ y) & 255 }],
         ["4-bit", { bits: 4 }, { palette: palette.slice(0, 16), indexAt: (x, y) => (x ^ y) & 15 }],
         ["RLE8", { bits: 8, compression: "rle" }, { palette, indexAt: (x, y) => ((x >> 4) ^ y) & 255 }],
         ["16-bit", { bits: 16 }, { colourAt: (x, y) => [x & 255, y & 255, (x ^ y) & 255] }],
         ["24-bit", { bits: 24 }, { colourAt: (x, y) => [x & 255, y & 255, (x ^ y) & 255] }],
         ["32-bit", { bits: 32 }, { colourAt: (x, y) => [x & 255, y & 255, (x ^ y) & 255] }],
]) {
    const file = bmpOfForm(form, { width: side, height: side, ...picture });
    console.log(`  ${name.padEnd(44)} ${quickest(() => readPanelBitmap(file)).toFixed(0).padStart(5)} ms`);
}
