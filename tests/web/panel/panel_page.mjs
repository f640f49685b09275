// The page's "Add it to your panel" as the browser tests drive it: the page
// opened with its errors collected, files dropped on the section as a pilot
// drops them from a folder, the Save button's download, a message awaited.
import fs from "node:fs";

import {dropFiles} from "../page_screens.mjs";

export async function pageAt(browser, url, viewport = {
    width: 1100,
    height: 1000
}) {
    const page = await browser.newPage({ viewport, acceptDownloads: true });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
    await page.goto(url);
    await page.waitForFunction(
        () => globalThis.oxrPage !== undefined && document.body.dataset.firstReadout !== undefined, null,
        { timeout: 15000 });
    return { page, errors };
}

// files: [[name, bytes]], dropped on the panel section.
export const drop = (page, files) => dropFiles(page, "#panel-place", files);

export async function saved(page, button = "#panel-save") {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The gauge's place typed in the X and Y fields.
export async function placeAt(page, x, y) {
    await page.fill("#panel-x", String(x));
    await page.fill("#panel-y", String(y));
}

export const text = (page, name) => page.textContent(`#panel-${name}`);
export const waitForText = (page, name, pattern) => page.waitForFunction(
    ([id, source]) => new RegExp(source).test(document.getElementById(id).textContent),
    [`panel-${name}`, pattern.source]);
