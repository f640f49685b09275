// The page's figures for `make bench`: the module's size; the first readout
// on screen, against an empty page's first frame from the same server in the
// same run; and the main thread's work while the flight plays.
//   node tests/web/page_bench.mjs BUILD_FOLDER     (the wasm preset's)
//
// First paint: both pages timed inside the page, two animation frames after
// the frame in which their content appears (for the page: the readout's text
// and the gauge's picture, the one it was built with or the live one), the
// pages loaded in turns, medians of kRounds each.
// Playing: a trace of kTraceSeconds at 1x and at 60x at 1280 x 800
// (DevTools protocol tracing): the layouts and paints a second, and the share
// of the time the page's main thread is busy, against the empty page's.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {chromium} from "playwright-core";

import {serveFolder} from "../../web/tools/serve.mjs";

import {launchOptions} from "./browser_launch.mjs";

const kRounds = 9;
const kTraceSeconds = 3;
const build = process.argv[2];
if (!build) {
    console.error("usage: node page_bench.mjs BUILD_FOLDER");
    process.exit(2);
}
const site = path.join(build, "site");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(1)} to ${Math.max(...values).toFixed(1)}`;

// Run in each page before its own scripts: the time, two animation frames
// after the one in which the content shows, in globalThis.oxrPainted; and,
// for the gauge's page, when the live gauge has taken over, in oxrLive.
function timePaint(gaugePage) {
    const shows = () => {
        if (!gaugePage) return document.body !== null;
        const readout = document.getElementById("readout");
        const gauge = document.getElementById("gauge");
        return readout !== null && readout.textContent.trim() !== "" && gauge !== null &&
            (gauge.style.getPropertyValue("--first-frame") !== "" || (globalThis.oxrPage?.view.draws ?? 0) > 0);
    };
    const look = () => {
        if (!shows()) {
            requestAnimationFrame(look);
            return;
        }
        requestAnimationFrame(() => requestAnimationFrame(() => {
                                  globalThis.oxrPainted = performance.now();
                              }));
    };
    requestAnimationFrame(look);
    if (!gaugePage) return;
    new MutationObserver((_, observer) => {
        if (document.body?.dataset.firstReadout === undefined) return;
        globalThis.oxrLive = performance.now();
        observer.disconnect();
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-first-readout"] });
}

// The trace of `seconds` of the page as it stands: {layouts, paints, busy} a second and as a share.
async function traceOf(page, seconds) {
    const cdp = await page.context().newCDPSession(page);
    const events = [];
    cdp.on("Tracing.dataCollected", ({ value }) => events.push(...value));
    await cdp.send("Tracing.start", {
        categories: "toplevel,devtools.timeline,disabled-by-default-devtools.timeline",
        transferMode: "ReportEvents",
    });
    await page.waitForTimeout(seconds * 1000);
    const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("Tracing.end");
    await complete;
    await cdp.detach();
    // The page's renderer main thread: the one that ran its frames' layouts and tasks the most.
    const mains = events.filter((e) => e.ph === "M" && e.name === "thread_name" && e.args.name === "CrRendererMain");
    const onThread = (e, t) => e.pid === t.pid && e.tid === t.tid;
    const main = mains.map((t) => ({ t, n: events.filter((e) => onThread(e, t) && e.name === "RunTask").length }))
                     .sort((a, b) => b.n - a.n)[0]
                     .t;
    const mine = events.filter((e) => onThread(e, main));
    const timed = mine.filter((e) => e.ts > 0);
    const span = (Math.max(...timed.map((e) => e.ts)) - Math.min(...timed.map((e) => e.ts))) / 1e6;
    const count = (name) => mine.filter((e) => e.name === name && (e.ph === "X" || e.ph === "B")).length;
    // Busy: the union of its top-level tasks.
    const tasks = mine.filter((e) => e.name === "RunTask" && e.ph === "X").sort((a, b) => a.ts - b.ts);
    let busy = 0;
    let reached = -Infinity;
    for (const { ts, dur } of tasks) {
        const from = Math.max(ts, reached);
        if (ts + dur > from) busy += ts + dur - from;
        reached = Math.max(reached, ts + dur);
    }
    return { layouts: count("Layout") / span, paints: count("Paint") / span, busy: busy / 1e6 / span };
}

const empty = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-page-bench-"));
fs.writeFileSync(path.join(empty, "index.html"), "<!doctype html><title>empty</title>\n");
const pageServer = await serveFolder(site);
const emptyServer = await serveFolder(empty);
const pageUrl = `http://127.0.0.1:${pageServer.address().port}/`;
const emptyUrl = `http://127.0.0.1:${emptyServer.address().port}/`;
const browser = await chromium.launch(launchOptions());
const viewport = {
    width: 1280,
    height: 800
};
try {
    const painted = [];
    const live = [];
    const emptyPainted = [];
    for (let round = 0; round < kRounds; ++round) {
        const page = await browser.newPage({ viewport });
        await page.addInitScript(timePaint, true);
        await page.goto(pageUrl);
        await page.waitForFunction(() => globalThis.oxrPainted !== undefined && globalThis.oxrLive !== undefined);
        painted.push(await page.evaluate(() => globalThis.oxrPainted));
        live.push(await page.evaluate(() => globalThis.oxrLive));
        await page.close();
        const blank = await browser.newPage({ viewport });
        await blank.addInitScript(timePaint, false);
        await blank.goto(emptyUrl);
        await blank.waitForFunction(() => globalThis.oxrPainted !== undefined);
        emptyPainted.push(await blank.evaluate(() => globalThis.oxrPainted));
        await blank.close();
    }

    const page = await browser.newPage({ viewport });
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.firstReadout !== undefined);
    await page.waitForTimeout(500);
    const atOne = await traceOf(page, kTraceSeconds);
    await page.check("input[name=speed][value='60']");
    const atSixty = await traceOf(page, kTraceSeconds);
    const playing = await page.evaluate(() => globalThis.oxrPage.state().playing);
    await page.close();
    const blank = await browser.newPage({ viewport });
    await blank.goto(emptyUrl);
    const still = await traceOf(blank, kTraceSeconds);
    await blank.close();

    const wasm = fs.statSync(path.join(build, "OXR.Frugalyzer.wasm")).size;
    const bytes = (name) => fs.statSync(path.join(site, name)).size.toLocaleString("en");
    const p = median(painted);
    const e = median(emptyPainted);
    console.log("The page (headless chromium, the site served from 127.0.0.1):");
    console.log(`  OXR.Frugalyzer.wasm: ${
        wasm.toLocaleString("en")} bytes; index.html (the page, its style and its first frame): ${
        bytes(
            "index.html")} bytes; page.js (its one script, with the module, bezel, font and flight as base64, loaded after the first frame): ${
        bytes("page.js")} bytes`);
    console.log(`  the first readout on screen, two frames after the frame that shows it: ${
        p.toFixed(1)} ms (median of ${kRounds}; ${range(painted)})`);
    console.log(`  an empty page's first frame, timed the same way: ${e.toFixed(1)} ms (median of ${kRounds}; ${
        range(emptyPainted)}); the page takes ${(p / e).toFixed(2)} times as long`);
    console.log(`  the live gauge takes over from the first frame the page was built with: at ${
        median(live).toFixed(1)} ms (median of ${kRounds})`);
    const share = (t) => `${(100 * t.busy).toFixed(1)} %`;
    const rates = (t) => `${t.layouts.toFixed(1)} layouts and ${t.paints.toFixed(1)} paints a second`;
    console.log(`  playing at 1x (1280 x 800, a ${kTraceSeconds} s trace): ${
        rates(atOne)} (the gauge updates 18 times a second); main thread busy ${share(atOne)}`);
    console.log(`  playing at 60x: ${rates(atSixty)}; main thread busy ${share(atSixty)}${
        playing ? "" : " (the flight ended within the trace)"}`);
    console.log(`  an empty page, the same trace: main thread busy ${share(still)}`);
} finally {
    await browser.close();
    pageServer.close();
    emptyServer.close();
    fs.rmSync(empty, { recursive: true, force: true });
}
