// The live flight's figures for `make bench`, in headless chromium on a
// six-hour profile: the time to chart the whole flight, seeks from the
// slider to the readout, frames per second at 60x, the JavaScript heap, and
// the main thread's busy share while paused against a static page's.
//   node tests/web/flight_bench.mjs BUILD_FOLDER     (the wasm preset's)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {chromium} from "playwright-core";

import {serveFolder} from "../../web/tools/serve.mjs";

import {launchOptions} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";
import {sixHourProfile} from "./six_hour_profile.mjs";

const kSeeks = 40;
const kPlaySeconds = 5;
const kIdleSeconds = 5;
const build = process.argv[2];
if (!build) {
    console.error("usage: node flight_bench.mjs BUILD_FOLDER");
    process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const megabytes = (bytes) => (bytes / 1048576).toFixed(1);

// The main thread's busy share (tasks over wall time) in `seconds` of the page as it stands.
async function busyShare(cdp, page, seconds) {
    const taskTime = async () =>
        (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const before = await taskTime();
    const start = Date.now();
    await page.waitForTimeout(seconds * 1000);
    return (await taskTime() - before) / ((Date.now() - start) / 1000);
}

const empty = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-flight-bench-"));
fs.writeFileSync(
    path.join(empty, "index.html"), "<!doctype html><title>a static page</title><p>Nothing moves here.</p>\n");
const pageServer = await serveFolder(path.join(build, "site"));
const emptyServer = await serveFolder(empty);
const browser = await chromium.launch(launchOptions());
try {
    const { page } =
        await openGaugePage(browser, `http://127.0.0.1:${pageServer.address().port}/`, { width: 1280, height: 800 });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const heap = async () => (await cdp.send("Runtime.getHeapUsage")).usedSize;
    let peakHeap = await heap();
    const sampler = setInterval(async () => {
        try {
            peakHeap = Math.max(peakHeap, await heap());
        } catch { /* the page is closing */
        }
    }, 50);

    // Opened and played at 60x until its chart is made, then paused.
    await page.click("input[name=speed][value='60']");
    const opened = await page.evaluate(() => ({ at: performance.now(), frames: globalThis.oxrPage.state().frames }));
    await page.setInputFiles(
        "#profile-file",
        { name: "six-hours.csv", mimeType: "text/csv", buffer: Buffer.from(sixHourProfile(), "latin1") });
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "six-hours.csv");
    await page.waitForFunction(() => globalThis.oxrPage.state().ahead, null, { polling: 10, timeout: 60000 });
    const worked = await page.evaluate(() => ({ at: performance.now(), frames: globalThis.oxrPage.state().frames }));
    const aheadMs = worked.at - opened.at;
    const aheadFps = (worked.frames - opened.frames) / (aheadMs / 1000);
    await page.click("#play");

    // Seeks from the slider to the readout on the canvas, at random times.
    const seekMs = await page.evaluate((count) => {
        const slider = document.getElementById("time-slider");
        const times = [];
        let seed = 12345;
        for (let i = 0; i < count; ++i) {
            seed = (seed * 1103515245 + 12345) % 2147483648;
            const start = performance.now();
            slider.value = String((seed / 2147483648) * 21600);
            slider.dispatchEvent(new Event("input", { bubbles: true }));
            globalThis.oxrPage.view.render();
            times.push(performance.now() - start);
        }
        return times;
    }, kSeeks);

    // 60x from the start, frames counted by the page's own clock.
    await page.evaluate(() => {
        const { live } = globalThis.oxrPage;
        live.seek(live.start());
        document.querySelector("input[name=speed][value='60']").click();
    });
    await page.click("#play");
    const before = await page.evaluate(() => ({ frames: globalThis.oxrPage.state().frames, at: performance.now() }));
    await page.waitForTimeout(kPlaySeconds * 1000);
    const after = await page.evaluate(() => ({
                                          frames: globalThis.oxrPage.state().frames,
                                          at: performance.now(),
                                          time: globalThis.oxrPage.state().time
                                      }));
    const fps = (after.frames - before.frames) / ((after.at - before.at) / 1000);
    const playingBusy = await busyShare(cdp, page, 2);
    await page.click("#play");
    clearInterval(sampler);
    peakHeap = Math.max(peakHeap, await heap());
    await page.waitForTimeout(300);
    const pausedBusy = await busyShare(cdp, page, kIdleSeconds);
    // Opened again, and a seek to the end at once.
    await page.setInputFiles(
        "#profile-file", { name: "again.csv", mimeType: "text/csv", buffer: Buffer.from(sixHourProfile(), "latin1") });
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "again.csv");
    const coldSeekMs = await page.evaluate(() => {
        const start = performance.now();
        globalThis.oxrPage.live.seek(21600);
        globalThis.oxrPage.view.render();
        return performance.now() - start;
    });
    // Opened again, and the slider dragged to the end at once.
    await page.setInputFiles(
        "#profile-file",
        { name: "dragged.csv", mimeType: "text/csv", buffer: Buffer.from(sixHourProfile(), "latin1") });
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "dragged.csv");
    const dragged = await page.evaluate(
        () => new Promise((resolve) => {
            const tasks = [];
            const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((e) => e.duration)));
            observer.observe({ type: "longtask" });
            const slider = document.getElementById("time-slider");
            const start = performance.now();
            slider.value = "21600";
            slider.dispatchEvent(new Event("input", { bubbles: true }));
            const handlerMs = performance.now() - start;
            const gaps = [];
            let last = performance.now();
            const poll = () => {
                const now = performance.now();
                gaps.push(now - last);
                last = now;
                observer.disconnect();
                resolve({ handlerMs, readoutMs: now - start, longestGap: Math.max(...gaps), longTasks: tasks.length });
            };
            setTimeout(poll, 0);
        }));
    // The readings of the whole six hours saved, the page's long tasks watched meanwhile.
    await page.evaluate(() => {
        globalThis.savingTasks = [];
        globalThis.savingObserver =
            new PerformanceObserver((list) => globalThis.savingTasks.push(...list.getEntries().map((e) => e.duration)));
        globalThis.savingObserver.observe({ type: "longtask" });
        globalThis.savingFrom = performance.now();
    });
    await Promise.all([page.waitForEvent("download"), page.click("#save-log")]);
    const saving = await page.evaluate(() => {
        globalThis.savingObserver.disconnect();
        return { ms: performance.now() - globalThis.savingFrom, longTasks: globalThis.savingTasks };
    });
    const heapAfterFlight = await heap();
    const typedBytes = await page.evaluate(
        () =>
            globalThis.oxrPage.live.timeline.seek.bytesHeld() + globalThis.oxrPage.live.gauge.memory.buffer.byteLength);
    await page.close();

    const blank = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    const blankCdp = await blank.context().newCDPSession(blank);
    await blankCdp.send("Performance.enable");
    await blank.goto(`http://127.0.0.1:${emptyServer.address().port}/`);
    await blank.waitForTimeout(300);
    const staticBusy = await busyShare(blankCdp, blank, kIdleSeconds);
    await blank.close();

    const percent = (share) => `${(share * 100).toFixed(1)} %`;
    console.log("The live flight on a six-hour profile (headless chromium):");
    console.log(
        `  the whole flight (388,801 updates) charted ${aheadMs.toFixed(0)} ms after it was opened, ` +
        `playing at 60x meanwhile at ${aheadFps.toFixed(1)} frames per second`);
    console.log(`  a seek from the slider to the readout drawn: median ${median(seekMs).toFixed(2)} ms, at most ${
        Math.max(...seekMs).toFixed(2)} ms (${kSeeks} seeks)`);
    console.log(`  a seek to the end at once on opening: ${coldSeekMs.toFixed(0)} ms`);
    console.log(`  the slider dragged to the end at once on opening: the input handled in ${
        dragged.handlerMs.toFixed(2)} ms, the readout there ${dragged.readoutMs.toFixed(0)} ms later;`);
    console.log(`    meanwhile the page answered a timer at least every ${dragged.longestGap.toFixed(1)} ms (${
        dragged.longTasks} tasks over 50 ms)`);
    console.log(`  the six hours' readings saved: ${saving.ms.toFixed(0)} ms in slices, ${
        saving.longTasks.length} tasks of over 50 ms meanwhile${
        saving.longTasks.length === 0 ? "" : ` (the longest ${Math.max(...saving.longTasks).toFixed(0)} ms)`}`);
    console.log(`  at 60x: ${fps.toFixed(1)} frames per second over ${kPlaySeconds} s (reached ${
        after.time.toFixed(0)} s); main thread busy ${percent(playingBusy)}`);
    console.log(`  JavaScript heap: at most ${megabytes(peakHeap)} MB while opening, seeking and playing; ${
        megabytes(heapAfterFlight)} MB at the end;`);
    console.log(`    besides it, in typed arrays: ${
        megabytes(typedBytes)} MB (the keyframes' snapshots, the two gauges' memories)`);
    console.log(`  paused: main thread busy ${percent(pausedBusy)}; a static page ${percent(staticBusy)}`);
} finally {
    await browser.close();
    pageServer.close();
    emptyServer.close();
    fs.rmSync(empty, { recursive: true, force: true });
}
