// The page's drawing held to the desk host's: at moments of the built-in
// flight (its rows up to then, flown to their end), the page's gauge at 1x
// against `gaugehost --png` of the same rows. Outside the readout's text box
// every pixel is the same; inside it the two draw the text with rasterisers
// of their own (FreeType's, the browser's), so the text's lit pixels must
// have the same colours and about the same extent. A dark gauge is the same
// everywhere.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";
import {readPng} from "./png_file.mjs";

const site = process.env.OXR_WEB_SITE;
const gaugehost = path.join(process.env.OXR_WEB_BUILD, "gaugehost");
const served = servedSiteInBrowser(site);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-desk-picture-"));
after(() => fs.rmSync(folder, { recursive: true, force: true }));

// The readout's text box on the gauge, and its unlit colour.
const box = {
    left: 21,
    top: 15,
    right: 131,
    bottom: 44
};
const inBox = (x, y) => x >= box.left && x < box.right && y >= box.top && y < box.bottom;
const kUnlit = "0,0,0,255";
// How far the text's extent may differ, in pixels on each side: the two
// rasterisers hint the same outlines a pixel or so apart.
const kExtentSlack = 2;

const builtIn = execFileSync(gaugehost, ["--print-profile"]).toString("latin1");
// The built-in flight's rows up to `time`, its comments and header kept.
const rowsUpTo = (time) =>
    `${builtIn.split("\n").filter((line) => !/^\d/.test(line) || Number(line.split(",")[0]) <= time).join("\n")}\n`;

// gaugehost's last frame and log line of `profile`.
function deskPicture(profile) {
    const files = ["p.csv", "p.png", "p.log"].map((name) => path.join(folder, name));
    fs.writeFileSync(files[0], profile, "latin1");
    execFileSync(gaugehost, ["--profile", files[0], "--png", files[1], "--log", files[2]], { stdio: "ignore" });
    const log = fs.readFileSync(files[2], "latin1").trimEnd().split("\n");
    return {...readPng(fs.readFileSync(files[1])), updates: log.length - 1, last: log.at(-1) };
}

// The page's gauge at 1x at the end of `profile`, opened as a file.
async function pagePicture(profile, time) {
    const { page, errors } = await openGaugePage(served.browser, served.base, { width: 1100, height: 900 });
    await page.setInputFiles(
        "#profile-file", { name: "moment.csv", mimeType: "text/csv", buffer: Buffer.from(profile, "latin1") });
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "moment.csv");
    if ((await page.evaluate(() => globalThis.oxrPage.state())).playing) await page.click("#play");
    await page.selectOption("#scale", "1");
    // The seek lands at once; the frame after it draws the picture there, at 1x.
    const drawn = await page.evaluate((t) => {
        const slider = document.getElementById("time-slider");
        slider.value = String(t);
        slider.dispatchEvent(new Event("input", { bubbles: true }));
        return globalThis.oxrPage.state().draws;
    }, time);
    await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n, drawn);
    const state = await page.evaluate(() => globalThis.oxrPage.state());
    const picture = await page.evaluate(() => {
        const canvas = document.getElementById("gauge");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        return { width: canvas.width, height: canvas.height, pixels: Array.from(data) };
    });
    assert.deepEqual(errors, []);
    await page.close();
    return {...picture, state };
}

const pixelAt = (picture, x, y) =>
    Array.from(picture.pixels.slice((y * picture.width + x) * 4, (y * picture.width + x + 1) * 4));

// The text box's lit pixels: their extent and their colours.
function litText(picture) {
    const lit = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity, colours: new Set() };
    for (let y = box.top; y < box.bottom; ++y) {
        for (let x = box.left; x < box.right; ++x) {
            const colour = pixelAt(picture, x, y).join(",");
            if (colour === kUnlit) continue;
            lit.colours.add(colour);
            Object.assign(lit, {
                left: Math.min(lit.left, x),
                top: Math.min(lit.top, y),
                right: Math.max(lit.right, x + 1),
                bottom: Math.max(lit.bottom, y + 1),
            });
        }
    }
    return lit;
}

// Moments of the flight: dashes in red, a flow in red, the alternate speed
// in green from a right click at the last update, a range in green, and the
// end, dark on an electrical failure.
for (const [time, shows] of [[45, "$---- PM"], [75, "31.6 GPH"], [150, "$1.69 PM"], [250, "  818 NM"], [340, null]]) {
    test(`at ${time} s of the built-in flight the page's gauge is gaugehost's --png`, async () => {
        const profile = rowsUpTo(time);
        const desk = deskPicture(profile);
        const shown = await pagePicture(profile, time);
        assert.equal(shown.state.updates, desk.updates, "the same moment");
        assert.ok(desk.last.startsWith(`${time.toFixed(3)},"${shown.state.readout}",`), `${desk.last} on the desk`);
        assert.deepEqual([shown.width, shown.height], [desk.width, desk.height]);
        const dark = !shown.state.shown;
        assert.equal(dark, shows === null, "dark only at the end");
        if (!dark) assert.equal(shown.state.readout, shows);
        for (let y = 0; y < desk.height; ++y) {
            for (let x = 0; x < desk.width; ++x) {
                if (!dark && inBox(x, y)) continue;
                assert.deepEqual(pixelAt(shown, x, y), pixelAt(desk, x, y), `pixel ${x},${y}`);
            }
        }
        if (dark) return;
        const [deskText, pageText] = [litText(desk), litText(shown)];
        assert.deepEqual([...pageText.colours], [...deskText.colours], "the text's colours");
        assert.equal(deskText.colours.size, 1, "the text in one colour");
        for (const side of ["left", "top", "right", "bottom"]) {
            assert.ok(
                Math.abs(pageText[side] - deskText[side]) <= kExtentSlack,
                `the text's ${side} edge: page ${pageText[side]}, gaugehost ${deskText[side]}`);
        }
    });
}
