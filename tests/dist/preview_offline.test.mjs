// The page in the release zip, as a pilot uses it: the zip unzipped into a
// folder of the test's own, Preview/index.html opened from the file system in
// Debian's chromium (headless, by playwright-core) with every request that is
// not for a file refused. The gauge runs, and the sample panel's panel.cfg
// gets the gauge's line.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";
import {pathToFileURL} from "node:url";
import {chromium} from "playwright-core";

import {launchOptions} from "../web/browser_launch.mjs";
import {samplePanelCfg} from "../web/panel/sample_panel.mjs";

// The release folder holds one zip, with a -dirty mark when made from a changed tree.
const releaseFolder = process.env.OXR_RELEASE_FOLDER;
const zip = path.join(
    releaseFolder,
    fs.readdirSync(releaseFolder).find((name) => /^OXR\.Frugalyzer-.*\.zip$/.test(name)),
);

test("Preview/index.html from the unzipped zip works with no network", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-release-preview-"));
    const browser = await chromium.launch(launchOptions());
    try {
        execFileSync("python3", ["-m", "zipfile", "-e", zip, folder]);
        const context = await browser.newContext({ acceptDownloads: true });
        const refused = [];
        await context.route("**/*", (route) => {
            const url = route.request().url();
            if (url.startsWith("file:") || url.startsWith("blob:") || url.startsWith("data:")) return route.continue();
            refused.push(url);
            return route.abort();
        });
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (error) => errors.push(error.message));
        await page.goto(pathToFileURL(path.join(folder, "Preview", "index.html")).href);
        await page.waitForFunction(() => document.body.dataset.firstReadout !== undefined, null, { timeout: 15000 });
        assert.equal(await page.evaluate(() => document.body.dataset.firstReadout), "0.00 GPH");
        // It points to the gauge beside it, not to a download.
        await page.waitForFunction(() => document.body.dataset.release !== undefined);
        assert.equal(await page.evaluate(() => document.body.dataset.release), "in-release");
        assert.match(await page.textContent("#release-here"), /came with the gauge/);
        // The module the page installs is the zip's own .gau, byte for byte.
        const carried = await page.evaluate(() => globalThis.oxrGaugeModuleHex);
        assert.ok(Buffer.from(carried, "hex").equals(fs.readFileSync(path.join(folder, "OXR.Frugalyzer.gau"))));
        await page.setInputFiles(
            "#panel-cfg-file",
            { name: "panel.cfg", mimeType: "text/plain", buffer: Buffer.from(samplePanelCfg, "latin1") });
        await page.fill("#panel-x", "176");
        await page.fill("#panel-y", "164");
        const [download] = await Promise.all([page.waitForEvent("download"), page.click("#panel-save")]);
        const last = "gauge02=Sample.Altimeter, 376, 24\r\n";
        assert.deepEqual(
            fs.readFileSync(await download.path()),
            Buffer.from(samplePanelCfg.replace(last, `${last}gauge03=OXR.Frugalyzer, 176, 164\r\n`), "latin1"));
        assert.deepEqual(refused, [], "nothing fetched from a network");
        assert.deepEqual(errors, []);
        await context.close();
    } finally {
        await browser.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});
