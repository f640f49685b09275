// "Add it to your panel" on large but legal panels, for `make bench`: the
// longest task the page runs (a long-task observer in headless chromium)
// while it opens a panel.cfg of 20,000 windows, one of 60,000 gauges and a
// 4096 x 4096 bitmap, and while the gauge is dragged on each. The files are
// made in the page before the observer starts. Medians of kRounds runs, and the most.
//   node tests/web/panel_bench.mjs BUILD_FOLDER     (the wasm preset's)
import path from "node:path";
import {chromium} from "playwright-core";

import {serveFolder} from "../../web/tools/serve.mjs";

import {launchOptions} from "./browser_launch.mjs";

const kRounds = 5;
const build = process.argv[2];
if (!build) {
    console.error("usage: node panel_bench.mjs BUILD_FOLDER");
    process.exit(2);
}

// Each case: the files it opens, made in the page (panel.cfg text, or a bitmap's side).
const kCases = [
    { name: "20,000 windows", cfg: { windows: 20000, gauges: 1 } },
    { name: "60,000 gauges in one window", cfg: { windows: 1, gauges: 60000 } },
    { name: "a 4096 x 4096 bitmap (24 bits)", cfg: { windows: 1, gauges: 1 }, bitmap: 4096 },
];

const server = await serveFolder(path.join(build, "site"));
const browser = await chromium.launch(launchOptions());
try {
    console.log("Add it to your panel, large panels (headless chromium; the longest task of the page's thread):");
    for (const one of kCases) {
        const runs = [];
        for (let round = 0; round < kRounds; ++round) {
            const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
            await page.goto(`http://127.0.0.1:${server.address().port}/`);
            await page.waitForFunction(() => globalThis.oxrPage !== undefined);
            const figures = await page.evaluate(async ({ cfg, bitmap }) => {
                const lines = [];
                for (let w = 0; w < cfg.windows; ++w) {
                    lines.push(`[Window${w}]`, bitmap ? "file=big.bmp" : `file=w${w}.bmp`);
                    for (let g = 0; g < cfg.gauges; ++g) lines.push(`gauge${g}=A,${g % 10},${g % 7}`);
                }
                const files = [new File([lines.join("\n")], "panel.cfg")];
                if (bitmap) {
                    const rowBytes = bitmap * 3;
                    const bytes = new Uint8Array(54 + rowBytes * bitmap);
                    const view = new DataView(bytes.buffer);
                    bytes.set([0x42, 0x4d]);
                    view.setUint32(2, bytes.length, true);
                    view.setUint32(10, 54, true);
                    view.setUint32(14, 40, true);
                    view.setInt32(18, bitmap, true);
                    view.setInt32(22, bitmap, true);
                    view.setUint16(26, 1, true);
                    view.setUint16(28, 24, true);
                    for (let i = 54; i < bytes.length; ++i) bytes[i] = i & 255;
                    files.push(new File([bytes], "big.bmp"));
                }
                const frames = () =>
                    new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
                await frames();
                const tasks = [];
                const observer =
                    new PerformanceObserver((list) => tasks.push(...list.getEntries().map((e) => e.duration)));
                observer.observe({ type: "longtask" });
                const place = globalThis.oxrPage.panelPlace;
                const start = performance.now();
                await place.openFiles(files);
                await frames();
                const opened = performance.now() - start;
                await new Promise((resolve) => setTimeout(resolve, 300));  // the observer tells of a task after it
                const openTasks = tasks.splice(0);
                for (let step = 0; step < 20; ++step) {
                    place.moveTo(step * 7, step * 5);
                    await frames();
                }
                await new Promise((resolve) => setTimeout(resolve, 100));
                observer.disconnect();
                return {
                    opened,
                    message: document.getElementById("panel-message").textContent,
                    openLongest: Math.max(0, ...openTasks),
                    openCount: openTasks.length,
                    dragLongest: Math.max(0, ...tasks),
                };
            }, one);
            runs.push(figures);
            await page.close();
        }
        const spread = (name) => {
            const values = runs.map((run) => run[name]).sort((a, b) => a - b);
            return `${values[Math.floor(values.length / 2)].toFixed(0)} ms (at most ${values.at(-1).toFixed(0)})`;
        };
        console.log(`  ${one.name}: open ${spread("opened")}; longest task ${
            spread("openLongest")}; 20 drag steps, longest task ${spread("dragLongest")}`);
        console.log(`    ${runs[0].message.slice(0, 110)}`);
    }
} finally {
    await browser.close();
    server.close();
}
