// The page's figures for `make bench`: the module's size, and the time from
// navigation to the first readout drawn in headless chromium, as a ratio to
// loading an empty page from the same server in the same run (medians of
// kRounds loads each, taken in turns).
//   node tests/web/page_bench.mjs BUILD_FOLDER     (the wasm preset's)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {chromium} from "playwright-core";

import {serveFolder} from "../../web/tools/serve.mjs";

import {launchOptions} from "./browser_launch.mjs";

const kRounds = 15;
const build = process.argv[2];
if (!build) {
    console.error("usage: node page_bench.mjs BUILD_FOLDER");
    process.exit(2);
}
const site = path.join(build, "site");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const empty = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-page-bench-"));
fs.writeFileSync(path.join(empty, "index.html"), "<!doctype html><title>empty</title>\n");
const pageServer = await serveFolder(site);
const emptyServer = await serveFolder(empty);
const browser = await chromium.launch(launchOptions());
try {
    const readouts = [];
    const emptyLoads = [];
    for (let round = 0; round < kRounds; ++round) {
        const page = await browser.newPage();
        await page.goto(`http://127.0.0.1:${pageServer.address().port}/`);
        await page.waitForFunction(() => performance.getEntriesByName("oxr-first-readout").length > 0);
        readouts.push(await page.evaluate(() => performance.getEntriesByName("oxr-first-readout")[0].startTime));
        await page.close();
        const blank = await browser.newPage();
        await blank.goto(`http://127.0.0.1:${emptyServer.address().port}/`, { waitUntil: "load" });
        emptyLoads.push(await blank.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd));
        await blank.close();
    }
    const wasm = fs.statSync(path.join(build, "OXR.Frugalyzer.wasm")).size;
    const pageBytes = fs.statSync(path.join(site, "index.html")).size;
    const r = median(readouts);
    const e = median(emptyLoads);
    console.log("The page (headless chromium, the site served from 127.0.0.1):");
    console.log(`  OXR.Frugalyzer.wasm: ${
        wasm.toLocaleString(
            "en")} bytes; index.html (the page, its style and its one script, with the module, bezel, font and flight as base64): ${
        pageBytes.toLocaleString("en")} bytes`);
    console.log(`  navigation to the first readout: ${r.toFixed(1)} ms (median of ${kRounds}; ${
        Math.min(...readouts).toFixed(1)} to ${Math.max(...readouts).toFixed(1)})`);
    console.log(`  an empty page's load: ${e.toFixed(1)} ms (median of ${kRounds}); the page takes ${
        (r / e).toFixed(1)} times as long`);
} finally {
    await browser.close();
    pageServer.close();
    emptyServer.close();
    fs.rmSync(empty, { recursive: true, force: true });
}
