// The page in a real browser: Debian's chromium, headless, driven over the
// DevTools protocol by playwright-core, against the site this build folder
// made (OXR_WEB_SITE), served by the test itself on 127.0.0.1. Saves a
// screenshot as OXR_WEB_BUILD/web-page.png.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";
import {fileURLToPath, pathToFileURL} from "node:url";

import {decodeDib} from "../../web/core/bitmap/dib.js";
import {kReadoutFamily} from "../../web/page/player/canvas_font.js";
import {serveFolder} from "../../web/tools/serve.mjs";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";

const site = process.env.OXR_WEB_SITE;
const build = process.env.OXR_WEB_BUILD;
const bezel = decodeDib(fs.readFileSync(path.join(build, "bezel.bmp")));
const box = {
    x: 21,
    y: 15,
    width: 110,
    height: 29
};
const inBox = (x, y) => x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;

const served = servedSiteInBrowser(site);

// A new page on the site, its console errors and uncaught errors collected.
const openPage = (url = served.base) => openGaugePage(served.browser, url, { width: 1100, height: 900 });

const state = (page) => page.evaluate(() => globalThis.oxrPage.state());

// The gauge canvas's pixels, RGBA, at whatever scale it is drawn.
async function gaugePixels(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById("gauge");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        return { width: canvas.width, height: canvas.height, pixels: Array.from(data) };
    });
}

// Waits for the panel's next updates (it updates while paused too).
const nextUpdates = (page) => page.waitForTimeout(200);

async function paused(page) {
    await page.click("#play");
    await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
    await page.selectOption("#scale", "1");
}

const isGreen = (p, i) => p[i + 1] > 150 && p[i] < 130 && p[i + 2] < 80 && p[i + 3] === 255;

test("the page starts with the built-in flight's first readout and no error", async () => {
    const { page, errors } = await openPage();
    assert.equal(await page.evaluate(() => document.body.dataset.firstReadout), "0.00 GPH");
    assert.match(await page.textContent("#flight-name"), /built-in flight/);
    await page.waitForFunction(() => document.body.dataset.release !== undefined);
    assert.equal(await page.isVisible("#release"), false, "no release zip beside this site: no download link");
    await nextUpdates(page);
    // The readout log saved from the page, in the desk host's log form.
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-log")]);
    const log = fs.readFileSync(await download.path(), "latin1");
    assert.equal(download.suggestedFilename(), "built-in-flight-log.csv");
    assert.ok(
        log.startsWith(
            "time,readout,colour,mode,total_flow,dark,clicks\n0.000,\"0.00 GPH\",red,FuelFlow,0.0000,0,\n0.056,"),
        log.slice(0, 120));
    assert.deepEqual(errors, []);
    await page.close();
});

test(
    "the page's copy of the font draws printable ASCII as the whole font beside it does, and measures all alike",
    async () => {
        const { page, errors } = await openPage();
        const differences = await page.evaluate(async (family) => {
            const whole = new FontFace("Whole Liberation Mono", "url(fonts/LiberationMono-Regular.ttf)");
            document.fonts.add(await whole.load());
            const ascii = String.fromCharCode(...Array.from({ length: 95 }, (_, i) => 0x20 + i));
            const found = [];
            for (let size = 6; size <= 48; ++size) {
                const seen = [`"${family}"`, "\"Whole Liberation Mono\""].map((name) => {
                    const ctx = new OffscreenCanvas(size * 60, size * 2).getContext("2d", { willReadFrequently: true });
                    ctx.font = `${size}px ${name}`;
                    ctx.fillText(ascii, 0, size * 1.5);
                    const metrics = [ascii, "é", "Ω", "ж", "€"].map((text) => {
                        const m = ctx.measureText(text);
                        return [m.width, m.fontBoundingBoxAscent, m.fontBoundingBoxDescent];
                    });
                    return {
                        pixels: ctx.getImageData(0, 0, size * 60, size * 2).data,
                        metrics: JSON.stringify(metrics)
                    };
                });
                if (seen[0].metrics !== seen[1].metrics)
                    found.push(`${size} px: ${seen[0].metrics} | ${seen[1].metrics}`);
                if (seen[0].pixels.some((value, i) => value !== seen[1].pixels[i]))
                    found.push(`${size} px: pixels differ`);
            }
            return found;
        }, kReadoutFamily);
        assert.deepEqual(differences, []);
        assert.deepEqual(errors, []);
        await page.close();
    });

test("a left click steps the mode, a right click turns the text green, inside the text box only", async () => {
    const { page, errors } = await openPage();
    await paused(page);
    const before = await state(page);
    assert.equal(before.readout, "0.00 GPH");
    await page.click("#gauge", { position: { x: 76, y: 29 } });
    await page.waitForFunction(() => globalThis.oxrPage.state().readout === "---- GPM");
    await page.click("#gauge", { position: { x: 76, y: 29 }, button: "right" });
    await page.waitForFunction(() => globalThis.oxrPage.state().colour === 0xf54b);
    await nextUpdates(page);
    const { width, height, pixels } = await gaugePixels(page);
    assert.deepEqual([width, height], [152, 59]);
    let green = 0;
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            if (!isGreen(pixels, (y * width + x) * 4)) continue;
            assert.ok(inBox(x, y), `a green pixel at ${x},${y}, outside the text box`);
            ++green;
        }
    }
    assert.ok(green > 100, `the readout is drawn in green (${green} pixels)`);
    const contextMenuPrevented = await page.evaluate(
        () => !document.getElementById("gauge").dispatchEvent(
            new MouseEvent("contextmenu", { bubbles: true, cancelable: true })));
    assert.ok(contextMenuPrevented, "no context menu over the gauge");
    // The same two actions from the keyboard and the buttons.
    await page.focus("#gauge");
    await page.keyboard.press("l");
    await page.waitForFunction(
        () => globalThis.oxrPage.state().readout === "    0 NM" || /NM$/.test(globalThis.oxrPage.state().readout));
    await page.click("#right-click");
    await page.waitForFunction(() => globalThis.oxrPage.state().colour === 0xff);
    await page.click("#left-click");
    await page.waitForFunction(() => globalThis.oxrPage.state().readout.startsWith("$"));
    assert.deepEqual(errors, []);
    await page.close();
});

test("at 1x the bezel on the canvas is the bitmap, pixel for pixel, its pure black transparent", async () => {
    const { page, errors } = await openPage();
    await paused(page);
    await nextUpdates(page);
    const { width, pixels } = await gaugePixels(page);
    let transparent = 0;
    for (let y = 0; y < bezel.height; ++y) {
        for (let x = 0; x < bezel.width; ++x) {
            if (inBox(x, y)) continue;
            const i = (y * bezel.width + x) * 4;
            const j = (y * width + x) * 4;
            const b = bezel.pixels.slice(i, i + 3);
            const shown = pixels.slice(j, j + 4);
            if (b[0] === 0 && b[1] === 0 && b[2] === 0) {
                assert.equal(shown[3], 0, `surround pixel ${x},${y} is transparent`);
                ++transparent;
            } else {
                assert.deepEqual(shown, [...b, 255], `bezel pixel ${x},${y}`);
            }
        }
    }
    assert.equal(transparent, 1370, "the surround's 1370 pixels");
    // Larger scales are the same picture, each pixel a square.
    await page.selectOption("#scale", "3");
    await nextUpdates(page);
    const big = await gaugePixels(page);
    assert.deepEqual([big.width, big.height], [456, 177]);
    for (const [x, y] of [[0, 0], [10, 30], [76, 10], [140, 50], [50, 29]]) {
        for (const [dx, dy] of [[0, 0], [2, 2], [1, 2]]) {
            const j = ((y * 3 + dy) * big.width + x * 3 + dx) * 4;
            const i = (y * width + x) * 4;
            assert.deepEqual(big.pixels.slice(j, j + 4), pixels.slice(i, i + 4), `3x pixel of ${x},${y}`);
        }
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test("an electrical failure hides the text and keeps the bezel", async () => {
    const { page, errors } = await openPage();
    await paused(page);
    await page.check("#control-failure");
    await page.waitForFunction(() => !globalThis.oxrPage.state().shown);
    await nextUpdates(page);
    const { width, pixels } = await gaugePixels(page);
    for (let y = box.y; y < box.y + box.height; ++y) {
        for (let x = box.x; x < box.x + box.width; ++x) {
            const i = (y * bezel.width + x) * 4;
            const j = (y * width + x) * 4;
            assert.deepEqual(
                pixels.slice(j, j + 4), [...bezel.pixels.slice(i, i + 3), 255], `the panel shows at ${x},${y}`);
        }
    }
    assert.equal(await page.textContent("#readout"), "(dark: electrical failure)");
    await page.uncheck("#control-failure");
    await page.waitForFunction(() => globalThis.oxrPage.state().shown);
    assert.deepEqual(errors, []);
    await page.close();
});

test("bad profiles and bad values are refused with one line, and the page keeps working", async () => {
    const { page, errors } = await openPage();
    const file = (name, content) => ({ name, mimeType: "text/csv", buffer: Buffer.from(content, "latin1") });
    const cases = [
        [file("bad.csv", "time,speed\n0,1\n5,x\n"), "bad.csv:3: speed is not a number: \"x\""],
        [file("back.csv", "time,speed\n0,1\n10,1\n9,1\n"), "back.csv:4: time goes backwards: 9 after 10"],
        [
            file("binary.dat", "\x7fELF\x02\x01\x01\x00\x00\x00\n\x00\x03"),
            "binary.dat:1: not a text file (a zero byte), a profile is CSV text"
        ],
        [
            file("long.csv", "time,speed\n0,1\n172800.5,1\n"),
            "long.csv:3: time 172800.5 is more than 172800 s (48 hours) after the first row's 0"
        ],
        [
            file("endless.csv", "time,speed\n0,1\n1e9,1\n"),
            "endless.csv:3: time 1e9 is more than 172800 s (48 hours) after the first row's 0"
        ],
    ];
    for (const [input, message] of cases) {
        await page.setInputFiles("#profile-file", input);
        await page.waitForFunction(
            (m) => document.getElementById("profile-message").textContent === m, message, { timeout: 10000 });
        assert.match(await page.textContent("#flight-name"), /built-in flight/, `${input.name}: the flight goes on`);
    }
    const before = (await state(page)).updates;
    await page.waitForFunction((n) => globalThis.oxrPage.state().updates > n, before);
    // A non-number and an empty field, refused, the last good value kept.
    await paused(page);
    await page.fill("#control-137", "12.5");
    await page.press("#control-137", "Enter");
    for (const [typed, shown] of [["abc", "\"abc\""], ["", "an empty field"]]) {
        await page.fill("#control-137", typed);
        await page.press("#control-137", "Enter");
        assert.equal(
            await page.textContent("#control-message"), `Engine 1 flow: ${shown} is not a number; keeping 12.5.`);
        assert.equal(await page.inputValue("#control-137"), "12.5");
    }
    await nextUpdates(page);
    assert.equal((await state(page)).readout, "12.5 GPH");
    // A good profile is flown, and clicks still work.
    await page.setInputFiles("#profile-file", file("good.csv", "time,engines,flow1,speed\n0,1,8,100\n60,1,8,100\n"));
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "good.csv");
    await page.waitForFunction(() => globalThis.oxrPage.state().readout === "8.00 GPH");
    await page.click("#gauge", { position: { x: 76, y: 29 } });
    await page.waitForFunction(() => globalThis.oxrPage.state().readout === "0.08 GPM");
    // A profile dropped on the page is flown too.
    const dropped = await page.evaluateHandle(() => {
        const transfer = new DataTransfer();
        transfer.items.add(new File(["time,engines,flow1,speed\n0,1,3,100\n10,1,3,100\n"], "dropped.csv"));
        return transfer;
    });
    await page.dispatchEvent("body", "drop", { dataTransfer: dropped });
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "dropped.csv");
    await page.waitForFunction(() => globalThis.oxrPage.state().readout === "3.00 GPH");
    assert.deepEqual(errors, []);
    await page.close();
});

// A profile of a million rows and two days: `bad` puts a field that is no number half way down.
function denseProfile(bad) {
    const rows = ["time,speed"];
    for (let i = 0; i <= 1000000; ++i)
        rows.push(`${(i * 0.1728).toFixed(4)},${i === 500000 && bad ? "x" : 100 + (i % 50)}`);
    return `${rows.join("\n")}\n`;
}

test(
    "a profile of a million rows opens off the page's thread; one bad half way leaves the flight that was open",
    async () => {
        const { page, errors } = await openPage();
        const file = (name, content) => ({ name, mimeType: "text/csv", buffer: Buffer.from(content, "latin1") });
        await page.setInputFiles("#profile-file", file("dense.csv", denseProfile(false)));
        await page.waitForFunction(
            () => document.getElementById("profile-message").textContent.startsWith("Flying dense.csv"), null,
            { timeout: 30000 });
        assert.match(await page.textContent("#profile-message"), /^Flying dense\.csv: 1000001 rows, 48:00:00\./);
        await page.waitForFunction(() => document.getElementById("flight-name").textContent === "dense.csv");
        await page.setInputFiles("#profile-file", file("half.csv", denseProfile(true)));
        await page.waitForFunction(
            () => document.getElementById("profile-message").textContent.startsWith("half.csv:"), null,
            { timeout: 30000 });
        assert.equal(await page.textContent("#profile-message"), "half.csv:500002: speed is not a number: \"x\"");
        assert.equal(await page.textContent("#flight-name"), "dense.csv", "the flight that was open goes on");
        assert.equal((await state(page)).playing, true);
        assert.deepEqual(errors, []);
        await page.close();
    });

test("of two profiles opened one after the other the last one wins, however long the first takes", async () => {
    const { page, errors } = await openPage();
    const file = (name, content) => ({ name, mimeType: "text/csv", buffer: Buffer.from(content, "latin1") });
    await page.evaluate(() => {
        globalThis.told = [];
        const message = document.getElementById("profile-message");
        new MutationObserver(() => globalThis.told.push(message.textContent))
            .observe(message, { childList: true, characterData: true, subtree: true });
    });
    await page.setInputFiles("#profile-file", file("dense.csv", denseProfile(false)));
    await page.setInputFiles("#profile-file", file("small.csv", "time,speed\n0,100\n60,100\n"));
    // The worker answers in order: once a third is flown, the first has long been read.
    await page.waitForFunction(() => document.getElementById("profile-message").textContent.startsWith("Flying small"));
    await page.setInputFiles("#profile-file", file("third.csv", "time,speed\n0,100\n30,100\n"));
    await page.waitForFunction(() => document.getElementById("profile-message").textContent.startsWith("Flying third"));
    assert.deepEqual((await page.evaluate(() => globalThis.told)).filter((t) => t.includes("dense")), []);
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "third.csv");
    assert.deepEqual(errors, []);
    await page.close();
});

test("with the release zip staged beside it, the page links it", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-release-"));
    let staged;
    try {
        fs.writeFileSync(path.join(folder, "OXR.Frugalyzer-1.2.0.zip"), "a zip made by the release build");
        execFileSync(
            process.execPath,
            [fileURLToPath(new URL("../../web/tools/stage-site.mjs", import.meta.url)), site, folder]);
        staged = await serveFolder(folder);
        const { page, errors } = await openPage(`http://127.0.0.1:${staged.address().port}/`);
        await page.waitForFunction(() => document.body.dataset.release !== undefined);
        assert.equal(await page.isVisible("#release"), true);
        assert.equal(await page.getAttribute("#release-link", "href"), "OXR.Frugalyzer-1.2.0.zip");
        assert.deepEqual(errors, []);
        await page.close();
    } finally {
        staged?.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

test("opened from the file system, the page runs the same", async () => {
    const { page, errors } = await openPage(pathToFileURL(path.join(site, "index.html")).href);
    assert.equal(await page.evaluate(() => document.body.dataset.firstReadout), "0.00 GPH");
    await nextUpdates(page);
    assert.deepEqual(errors, []);
    await page.close();
});

test("a screenshot of the page in the cruise, in green", async () => {
    const { page, errors } = await openPage();
    await page.evaluate(() => {
        const { live } = globalThis.oxrPage;
        live.seek(172);
        live.pause();
    });
    await nextUpdates(page);
    await page.waitForTimeout(400);  // the chart is drawn a few times a second
    const shot = path.join(build, "web-page.png");
    await page.screenshot({ path: shot, fullPage: true });
    assert.ok(fs.statSync(shot).size > 10000);
    assert.deepEqual(errors, []);
    await page.close();
});
