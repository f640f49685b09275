// The page's first frame, drawn at build time by the page itself in headless
// chromium, so that the built page can show it before its script has run:
// the gauge's picture at the moment of its first readout (a PNG, from the
// same module, bezel, font and flight as the live gauge) and the texts that
// show that readout. The page's own first readout is caught as it is set,
// before any later frame could move the flight on.
import {pathToFileURL} from "node:url";
import {chromium} from "playwright-core";

import {launchOptions} from "../../tests/web/browser_launch.mjs";

// The elements whose text the first frame carries.
export const kFirstFrameTexts = ["readout", "speed-source", "flight-name", "flight-time", "play"];
// The elements the script fills whose content the first frame carries, so that the page does not grow
// under the pilot's eyes when the script has started: the flight-data fields.
export const kFirstFrameParts = ["controls"];

function catchFirstFrame([ids, parts]) {
    new MutationObserver((_, observer) => {
        if (document.body?.dataset.firstReadout === undefined) return;
        observer.disconnect();
        const gauge = document.getElementById("gauge");
        globalThis.oxrFirstFrame = {
            png: gauge.toDataURL("image/png"),
            width: gauge.width,
            height: gauge.height,
            texts: Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent])),
            parts: Object.fromEntries(parts.map((id) => [id, document.getElementById(id).innerHTML])),
        };
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-first-readout"] });
}

// The first frame of the page in `file`: {png (a data URL), width, height, texts and parts (by element id)}.
export async function firstFrameOf(file) {
    const browser = await chromium.launch(launchOptions());
    try {
        const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        await page.addInitScript(catchFirstFrame, [kFirstFrameTexts, kFirstFrameParts]);
        await page.goto(pathToFileURL(file).href);
        try {
            await page.waitForFunction(() => globalThis.oxrFirstFrame !== undefined, null, { timeout: 30000 });
        } catch (error) {
            throw new Error(`no first readout in chromium: ${errors[0] ?? error.message}`);
        }
        return await page.evaluate(() => globalThis.oxrFirstFrame);
    } finally {
        await browser.close();
    }
}

const escapeHtml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// The page with its first frame in it: the gauge's canvas at the frame's
// size with the picture as its background (the style sheet shows
// --first-frame under the canvas until the live gauge draws), and the texts
// in their elements, in place of the text the page holds there; the parts as
// the script made them, in their empty elements.
export function pageWithFirstFrame(html, frame) {
    const canvas = /<canvas id="gauge" width="\d+" height="\d+"/;
    if (!canvas.test(html) || !/^data:image\/png;base64,[A-Za-z0-9+/=]+$/.test(frame.png))
        throw new Error("index.html must hold <canvas id=\"gauge\" width=... height=...>, and the frame a PNG");
    let page = html.replace(
        canvas,
        () => `<canvas id="gauge" width="${frame.width}" height="${frame.height}" style="--first-frame: url(${
            frame.png})"`);
    for (const [id, text] of Object.entries(frame.texts)) {
        const element = new RegExp(`(<[a-z]+ id="${id}"[^>]*>)[^<]*(</)`);
        if (!element.test(page)) throw new Error(`index.html must hold an element of id ${id} with text alone`);
        page = page.replace(element, (_, open, close) => `${open}${escapeHtml(text)}${close}`);
    }
    for (const [id, html] of Object.entries(frame.parts ?? {})) {
        const element = new RegExp(`(<[a-z]+ id="${id}"[^>]*>)(</)`);
        if (!element.test(page)) throw new Error(`index.html must hold an empty element of id ${id}`);
        page = page.replace(element, (_, open, close) => `${open}${html}${close}`);
    }
    return page;
}
