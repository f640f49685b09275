// Cold seeks and a long flight's saved readings, for `make bench`, in
// headless chromium: flights of 10 minutes, 6 hours and 48 hours (a row every
// 30 s, the profile's clicks every quarter hour), each opened and at once
// sent to its end by the End key on the slider, timed inside the page from
// the key to the last update's readout on screen, three times each in turns;
// then the 48 hours' readings saved (time, longest task, peak heap), their
// bytes against gaugehost --log.
//   node tests/web/seek_bench.mjs BUILD_FOLDER     (the wasm preset's)
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {chromium} from "playwright-core";

import {serveFolder} from "../../web/tools/serve.mjs";

import {launchOptions} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";
import {cruiseProfile} from "./six_hour_profile.mjs";

const kRounds = 3;
const kFlights = [["10 minutes", 600], ["6 hours", 21600], ["48 hours", 172800]];
const build = process.argv[2];
if (!build) {
    console.error("usage: node seek_bench.mjs BUILD_FOLDER");
    process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const megabytes = (bytes) => (bytes / 1048576).toFixed(1);

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-seek-bench-"));
// Each flight's profile, gaugehost's log of it and the last update's readout there.
const flights = kFlights.map(([name, seconds]) => {
    const text = cruiseProfile(seconds);
    const profileFile = path.join(folder, `${seconds}.csv`);
    const logFile = path.join(folder, `${seconds}-log.csv`);
    fs.writeFileSync(profileFile, text, "latin1");
    execFileSync(path.join(build, "gaugehost"), ["--profile", profileFile, "--log", logFile], { stdio: "ignore" });
    const size = fs.statSync(logFile).size;
    const tail = Buffer.alloc(200);
    const fd = fs.openSync(logFile, "r");
    fs.readSync(fd, tail, 0, 200, size - 200);
    fs.closeSync(fd);
    const readout = tail.toString("latin1").trimEnd().split("\n").at(-1).split("\"")[1];
    return { name, seconds, text, logFile, readout, times: [], handled: [], refused: null };
});

const server = await serveFolder(path.join(build, "site"));
const browser = await chromium.launch(launchOptions());
try {
    const { page } =
        await openGaugePage(browser, `http://127.0.0.1:${server.address().port}/`, { width: 1280, height: 800 });
    // Opened, then End on the slider at once: milliseconds from the key to the readout, or the refusal.
    const coldSeek = async (flight, round) => {
        const name = `${flight.seconds}-${round}.csv`;
        await page.evaluate(() => {
            document.getElementById("profile-message").textContent = "";
        });
        await page.setInputFiles(
            "#profile-file", { name, mimeType: "text/csv", buffer: Buffer.from(flight.text, "latin1") });
        await page.waitForFunction(opened, name, { polling: 5, timeout: 60000 });
        if (await page.textContent("#flight-name") !== name)
            return { refused: await page.textContent("#profile-message") };
        await page.focus("#time-slider");
        await page.evaluate((readout) => {
            globalThis.coldSeek = new Promise((resolve) => {
                const slider = document.getElementById("time-slider");
                const shown = document.getElementById("readout");
                let pressed = null;
                let handled = null;
                slider.addEventListener("keydown", () => {
                    pressed = performance.now();
                }, { once: true, capture: true });
                // Listened to after the page's own listener: the seek is done when it runs.
                slider.addEventListener("input", () => {
                    handled = performance.now();
                }, { once: true });
                const observer = new MutationObserver(() => {
                    if (pressed === null || shown.textContent !== readout) return;
                    observer.disconnect();
                    resolve({ shown: performance.now() - pressed, handled: handled - pressed });
                });
                observer.observe(shown, { childList: true, characterData: true, subtree: true });
            });
        }, flight.readout);
        await page.keyboard.press("End");
        return await page.evaluate(() => globalThis.coldSeek);
    };
    // Whether the flight named `name` is open, or a profile was refused.
    const opened = (name) => document.getElementById("flight-name").textContent === name ||
        (document.getElementById("profile-message").textContent !== "" &&
         !document.getElementById("profile-message").classList.contains("good"));
    // The longest stretch the page's thread is held while `act()` runs, from a chain of zero timers.
    const longestHold = async (act) => {
        await page.evaluate(() => {
            globalThis.holdWatch = { longest: 0, last: performance.now(), on: true };
            const tick = () => {
                const w = globalThis.holdWatch;
                const now = performance.now();
                w.longest = Math.max(w.longest, now - w.last);
                w.last = now;
                if (w.on) setTimeout(tick, 0);
            };
            setTimeout(tick, 0);
        });
        await act();
        return page.evaluate(() => {
            globalThis.holdWatch.on = false;
            return globalThis.holdWatch.longest;
        });
    };

    // A profile of a million rows, made in the page, dropped on it while the built-in flight plays.
    const denseBytes = await page.evaluate(() => {
        const rows = ["time,speed"];
        for (let i = 0; i <= 1000000; ++i) rows.push(`${(i * 0.1728).toFixed(4)},${100 + (i % 50)}`);
        const transfer = new DataTransfer();
        transfer.items.add(new File([`${rows.join("\n")}\n`], "dense.csv"));
        globalThis.denseDrop = transfer;
        return transfer.files[0].size;
    });
    const denseHold = await longestHold(async () => {
        await page.evaluate(
            () => document.body.dispatchEvent(
                new DragEvent("drop", { dataTransfer: globalThis.denseDrop, bubbles: true, cancelable: true })));
        await page.waitForFunction(opened, "dense.csv", { polling: 5, timeout: 60000 });
    });
    const denseRefused =
        await page.textContent("#flight-name") !== "dense.csv" ? await page.textContent("#profile-message") : null;

    for (let round = 0; round < kRounds; ++round) {
        for (const flight of flights) {
            const { shown, handled, refused } = await coldSeek(flight, round);
            if (refused !== undefined) {
                flight.refused = refused;
            } else {
                flight.times.push(shown);
                flight.handled.push(handled);
            }
        }
    }

    // The 48 hours' readings saved, just after the seek to their end.
    const long = flights[flights.length - 1];
    let saved = null;
    if (long.refused === null) {
        const cdp = await page.context().newCDPSession(page);
        const heap = async () => (await cdp.send("Runtime.getHeapUsage")).usedSize;
        const heapBefore = await heap();
        let peakHeap = heapBefore;
        let sampling = true;
        const sampler = (async () => {
            while (sampling) {
                peakHeap = Math.max(peakHeap, await heap());
                await new Promise((resolve) => setTimeout(resolve, 20));
            }
        })();
        const begun = Date.now();
        let file = null;
        const longest = await longestHold(async () => {
            const [download] =
                await Promise.all([page.waitForEvent("download", { timeout: 600000 }), page.click("#save-log")]);
            file = await download.path();
        });
        const watch = { ms: Date.now() - begun, longest };
        sampling = false;
        await sampler;
        const same = fs.readFileSync(file).equals(fs.readFileSync(long.logFile));
        saved = {...watch, bytes: fs.statSync(file).size, heapBefore, peakHeap, same };
    }
    await page.close();

    const list = (values) => values.map((t) => t.toFixed(1)).join(", ");
    console.log("Cold seeks and saved readings (headless chromium):");
    console.log(
        `  a profile of 1,000,001 rows (${megabytes(denseBytes)} MB) dropped while playing: the page's thread ` +
        `held at most ${denseHold.toFixed(0)} ms at a time${
            denseRefused === null ? "" : ` (refused: ${denseRefused})`}`);
    console.log("  a cold seek: the flight opened, End on the slider at once, from the key to the last readout on");
    console.log(
        `  screen (a frame's wait included), and to the seek done; median of ${kRounds}, the flights in turns:`);
    for (const f of flights) {
        console.log(
            f.refused !== null ? `    ${f.name}: refused: ${f.refused}` :
                                 `    ${f.name}: on screen ${median(f.times).toFixed(1)} ms (${list(f.times)}); done ${
                                     median(f.handled).toFixed(1)} ms (${list(f.handled)})`);
    }
    if (flights.every((f) => f.refused === null)) {
        const ratio = (key) => (median(long[key]) / median(flights[0][key])).toFixed(2);
        console.log(
            `    48 hours against 10 minutes: ${ratio("times")} times on screen, ${ratio("handled")} times done`);
    }
    if (saved !== null) {
        console.log(
            `  the 48 hours' readings saved (${megabytes(saved.bytes)} MB): ${(saved.ms / 1000).toFixed(1)} s, ` +
            `the page's thread held at most ${saved.longest.toFixed(0)} ms at a time;`);
        console.log(
            `    JavaScript heap ${megabytes(saved.heapBefore)} MB before, at most ${megabytes(saved.peakHeap)} MB ` +
            `while saving; the bytes ${saved.same ? "equal" : "DIFFER FROM"} gaugehost --log's`);
    }
    if (saved !== null && !saved.same) process.exitCode = 1;
} finally {
    await browser.close();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
}
