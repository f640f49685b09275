// The page in Debian's firefox-esr gives what it gives in chromium: the
// readouts at four links, a flight opened through the file input and sought
// in, the panel.cfg that Save hands to the browser to download (byte for
// byte), and the page of the release zip opened from the file system. Each
// is played in a fresh context of each browser and the two results compared.
// The downloads are taken from the page as it offers them, so that neither
// browser writes a file anywhere.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";
import {pathToFileURL} from "node:url";

import {launchFirefox, servedSiteInBrowser} from "./browser_launch.mjs";
import {samplePanelBitmap, samplePanelCfg} from "./panel/sample_panel.mjs";

const site = process.env.OXR_WEB_SITE;
const served = servedSiteInBrowser(site);
const kViewport = {
    width: 1280,
    height: 800
};
let firefox = null;
let folder = "";

before(async () => {
    firefox = await launchFirefox();
    folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-firefox-"));
});
after(async () => {
    await firefox?.close();
    fs.rmSync(folder, { recursive: true, force: true });
});

// Run in the page before its scripts: each file the page offers to download is kept as
// {name, bytes} in place of being saved.
function keepDownloads() {
    globalThis.oxrDownloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function() {
        if (!this.download || !this.href.startsWith("blob:")) return click.call(this);
        const name = this.download;
        globalThis.oxrDownloads.push(fetch(this.href)
                                         .then((r) => r.arrayBuffer())
                                         .then((b) => ({ name, bytes: Array.from(new Uint8Array(b)) })));
    };
}

// A page in a fresh context of each browser, behind one small interface.
const browsers = {
    async chromium(url) {
        const context = await served.browser.newContext({ viewport: kViewport });
        await context.addInitScript(keepDownloads);
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        await page.goto(url);
        return {
            errors,
            evaluate: (f, arg) => page.evaluate(f, arg),
            waitFor: (f, arg) => page.waitForFunction(f, arg, { timeout: 60000 }),
            upload: (selector, file) => page.setInputFiles(selector, file),
            close: () => context.close(),
        };
    },
    async firefox(url) {
        const context = await firefox.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport(kViewport);
        await page.evaluateOnNewDocument(keepDownloads);
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        await page.goto(url);
        return {
            errors,
            evaluate: (f, arg) => page.evaluate(f, arg),
            waitFor: (f, arg) => page.waitForFunction(f, { timeout: 60000 }, arg),
            upload: async (selector, file) => (await page.$(selector)).uploadFile(file),
            close: () => context.close(),
        };
    },
};

const stands = (page) => page.waitFor(() => document.body.dataset.restored === "yes");
const shown = (page) => page.evaluate(() => ({
                                          readout: document.getElementById("readout").textContent,
                                          speed: document.getElementById("speed-source").textContent,
                                          time: document.getElementById("flight-time").textContent,
                                          note: document.getElementById("page-note").textContent,
                                      }));

// The flight moved to time t as a drag of the slider moves it, once it has landed and shows there.
async function slideTo(page, t) {
    await page.evaluate((time) => {
        const slider = document.getElementById("time-slider");
        slider.value = String(time);
        slider.dispatchEvent(new Event("input", { bubbles: true }));
        slider.dispatchEvent(new Event("change", { bubbles: true }));
    }, t);
    await page.waitFor(() => {
        const { live } = globalThis.oxrPage;
        const time = document.getElementById("flight-time").textContent;
        return live.awaitedSeek === null && !live.playing &&
            document.getElementById("readout").textContent === live.host.readout() &&
            (time.endsWith(", paused") || time.endsWith(", ended"));
    });
}

// What each scenario shows in a browser, by the browser's name.
async function inBoth(scenario) {
    const seen = {};
    for (const name of ["chromium", "firefox"]) seen[name] = await scenario(browsers[name], name);
    assert.deepEqual(seen.firefox, seen.chromium, "firefox shows what chromium shows");
    return seen.chromium;
}

const kLinks = [
    "#time=100&mode=2&speed=green", "#time=172.334&mode=3&speed=green&size=3&rate=10", "#time=339.5&mode=4&speed=red",
    "#time=21.25"
];

test("Firefox: the readouts at four links are chromium's", async () => {
    const readouts = await inBoth(async (open) => {
        const results = [];
        for (const link of kLinks) {
            const page = await open(`${served.base}${link}`);
            await stands(page);
            results.push({ link, ...(await shown(page)), errors: page.errors });
            await page.close();
        }
        return results;
    });
    for (const r of readouts) {
        assert.match(r.time, /, paused$/, r.link);
        assert.deepEqual(r.errors, [], r.link);
    }
    assert.match(readouts[1].readout, / NM$/);
    assert.equal(readouts[1].speed, ", second speed, green");
});

test("Firefox: a flight opened through the file input, sought in, reads as in chromium", async () => {
    const rows = ["time,engines,flow1,flow2,speed,speed2,fuel1,click"];
    for (let t = 0; t <= 600; t += 20) rows.push(`${t},2,${6 + (t % 60) / 10},7.5,${120 + t / 10},95,${80 - t / 20},`);
    rows[10] += "left";
    const file = path.join(folder, "cruise.csv");
    fs.writeFileSync(file, rows.join("\n") + "\n");
    const readouts = await inBoth(async (open) => {
        const page = await open(served.base);
        await stands(page);
        await page.upload("#profile-file", file);
        await page.waitFor(() => document.getElementById("profile-message").textContent.startsWith("Flying"));
        const message = await page.evaluate(() => document.getElementById("profile-message").textContent);
        await page.evaluate(() => globalThis.oxrPage.live.playing && document.getElementById("play").click());
        const results = [message];
        for (const t of [0, 190.5, 333, 600]) {
            await slideTo(page, t);
            results.push(await shown(page));
        }
        results.push(page.errors);
        await page.close();
        return results;
    });
    assert.match(readouts[0], /^Flying cruise\.csv: 31 rows, 0:10:00\./);
    assert.match(readouts[4].time, /^0:10:00 of 0:10:00/);
});

test("Firefox: Save hands the browser the same panel.cfg as chromium, byte for byte", async () => {
    const cfg = path.join(folder, "panel.cfg");
    const bitmap = path.join(folder, "sample_panel.bmp");
    fs.writeFileSync(cfg, Buffer.from(samplePanelCfg, "latin1"));
    fs.writeFileSync(bitmap, samplePanelBitmap());
    const saved = await inBoth(async (open) => {
        const page = await open(served.base);
        await stands(page);
        await page.upload("#panel-cfg-file", cfg);
        await page.waitFor(() => !document.getElementById("panel-editor").hidden);
        await page.upload("#panel-bitmap-file", bitmap);
        await page.waitFor(() => document.getElementById("panel-message").textContent.startsWith("sample_panel.bmp"));
        await page.evaluate(() => {
            for (const [id, value] of [["panel-x", "176"], ["panel-y", "164"]]) {
                const field = document.getElementById(id);
                field.value = value;
                field.dispatchEvent(new Event("input", { bubbles: true }));
                field.dispatchEvent(new Event("change", { bubbles: true }));
            }
            document.getElementById("panel-save").click();
        });
        await page.waitFor(() => globalThis.oxrDownloads.length === 1);
        const [file] = await page.evaluate(() => Promise.all(globalThis.oxrDownloads));
        const errors = page.errors;
        await page.close();
        return {...file, errors };
    });
    assert.equal(saved.name, "panel.cfg");
    const lastGauge = "gauge02=Sample.Altimeter, 376, 24\r\n";
    assert.equal(
        Buffer.from(saved.bytes).toString("latin1"),
        samplePanelCfg.replace(lastGauge, `${lastGauge}gauge03=OXR.Frugalyzer, 176, 164\r\n`));
    assert.deepEqual(saved.errors, []);
});

test(
    "Firefox: the release zip's page, opened from the file system, runs and says the gauge lies beside it",
    async () => {
        const release = path.join(folder, "release-page");
        fs.cpSync(site, release, { recursive: true });
        fs.writeFileSync(path.join(release, "release.js"), "globalThis.oxrRelease = {inRelease: true};\n");
        const url = `${pathToFileURL(path.join(release, "index.html")).href}#time=172&mode=3`;
        const seen = await inBoth(async (open) => {
            const page = await open(url);
            await page.waitFor(() => document.body.dataset.release !== undefined && document.body.dataset.restored);
            const result = {
                release: await page.evaluate(() => document.body.dataset.release),
                here: await page.evaluate(() => document.getElementById("release-here").checkVisibility()),
                ...(await shown(page)),
                errors: page.errors,
            };
            await page.close();
            return result;
        });
        assert.equal(seen.release, "in-release");
        assert.equal(seen.here, true);
        assert.match(seen.readout, / NM$/);
        assert.deepEqual(seen.errors, []);
    });
