// Panel files as the simulator reads them, in a real browser (Debian's
// chromium, headless, by playwright-core): each fixture of
// panel/panel_cfg_fixtures.mjs dropped on "Add it to your panel", what the
// reader tells shown on the page, and the saved bytes those of the core's
// placeGauge for the place the page showed: a byte-order mark, a window's
// section twice, UTF-16, file_1024= alone, the gauge in three windows, a
// move that keeps the entry's further fields, and bitmaps the simulator may
// not show (RLE8, 4 bits, an OS/2 header), shown with their note. Saves
// OXR_WEB_BUILD/panel-reading-WIDTHxHEIGHT.png at three sizes.
import assert from "node:assert/strict";
import path from "node:path";
import {test} from "node:test";

import {placeGauge, readPanelCfg} from "../../web/core/panel_cfg/panel_cfg.js";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {bmpOfForm} from "./panel/bmp_forms.mjs";
import {crlf, panelFixtures} from "./panel/panel_cfg_fixtures.mjs";
import {drop, pageAt as pageAtOf, placeAt, saved as savedFile, text, waitForText} from "./panel/panel_page.mjs";

const build = process.env.OXR_WEB_BUILD;
const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const latin1 = (text) => Buffer.from(text, "latin1");
const copies = (bytes) => latin1text(bytes).split(/oxr\.frugalyzer/i).length - 1;
const latin1text = (bytes) => Buffer.from(bytes).toString("latin1");

const pageAt = (viewport) => pageAtOf(served.browser, served.base, viewport);
// A panel.cfg dropped on the page and read, its windows counted in the message.
async function dropCfg(page, cfg, windows) {
    await drop(page, [["panel.cfg", latin1(cfg)]]);
    await waitForText(page, "message", new RegExp(`^panel\\.cfg: ${windows} windows`));
}
// A page with a panel.cfg dropped and read.
async function pageWith(cfg, windows) {
    const opened = await pageAt();
    await dropCfg(opened.page, cfg, windows);
    return opened;
}
// The windows listed, each by its label's text.
const listed = (page) =>
    page.$$eval("#panel-windows .panel-window > label", (labels) => labels.map((l) => l.textContent.trim()));
const warnings = (page) => page.$$eval("#panel-warnings li", (items) => items.map((item) => item.textContent));

// The save is the core's placeGauge for the window the page chose, at X, Y.
async function savedAsTheCoreSaves(page, cfgText, windowNumber, x, y) {
    const want = placeGauge(readPanelCfg(latin1(cfgText)), windowNumber, x, y);
    assert.equal(await text(page, "line"), want.line, "the line shown is the line saved");
    const { bytes } = await savedFile(page);
    assert.deepEqual(bytes, Buffer.from(want.bytes));
    assert.equal(copies(bytes), 1, "the gauge once in the panel");
    return want;
}

test("a byte-order mark: the first section counts, the gauge is moved and never added twice, the warning shown", async () => {
    const cfg = panelFixtures.byteOrderMark;
    const { page, errors } = await pageWith(cfg, 2);
    assert.deepEqual(await listed(page), [
        "[Window00] no title, file=main.bmp, 2 gauges",
        "[Window01] no title, file=radio.bmp, 1 gauge",
    ]);
    assert.match(
        (await warnings(page)).join("\n"),
        /^panel\.cfg starts with a UTF-8 byte-order mark, with which the simulator may not read the file's first section \(\[Window00\] on line 1\).*save it with Encoding ANSI\.$/);
    assert.match(
        await text(page, "present"),
        /is in this panel already: \[Window00\], line 4, gauge01=OXR\.Frugalyzer, 10, 20\./);
    assert.equal(await page.isChecked("input[name=panel-window][value='0']"), true, "the gauge's own window chosen");
    await placeAt(page, 30, 40);
    assert.equal(
        await text(page, "plan"),
        "\"Save panel.cfg with the gauge\" moves the gauge's line 4 of [Window00] here: gauge01=OXR.Frugalyzer, 30, 40.");
    await savedAsTheCoreSaves(page, cfg, 0, 30, 40);
    assert.deepEqual(errors, []);
    await page.close();
});

test(
    "a window's section twice: listed once, the warning names both lines, the edit goes where the page says",
    async () => {
        const cfg = panelFixtures.duplicateWindow;
        const { page, errors } = await pageWith(cfg, 2);
        assert.deepEqual(await listed(page), [
            "[Window00] \"Main\", file=main.bmp, 1 gauge, read from line 5 (the simulator skips [window00] on line 13)",
            "[Window01] \"Radios\", file=radio.bmp, 0 gauges",
        ]);
        assert.deepEqual(await warnings(page), [
            "panel.cfg has [Window00] more than once, on lines 5 and 13: the simulator reads the first and skips the " +
                "other, so the page lists and edits the one on line 5.",
        ]);
        await placeAt(page, 7, 8);
        assert.match(await text(page, "plan"), / adds gauge01=OXR\.Frugalyzer, 7, 8 to \[Window00\] after line 7\.$/);
        await savedAsTheCoreSaves(page, cfg, 0, 7, 8);

        // With the mark before the first, the simulator reads the second: the page lists and edits that one.
        const marked =
            "\xef\xbb\xbf" + crlf("[Window00]", "file=a.bmp", "", "[window00]", "file=b.bmp", "gauge00=X, 0, 0");
        await drop(page, [["panel.cfg", latin1(marked)]]);
        await waitForText(page, "windows", /\[window00\] no title, file=b\.bmp, 1 gauge, read from line 4/);
        assert.match((await warnings(page)).join("\n"), /so the page lists and edits the one on line 4\.$/);
        await placeAt(page, 1, 2);
        assert.match(await text(page, "plan"), / adds gauge01=OXR\.Frugalyzer, 1, 2 to \[window00\] after line 6\.$/);
        await savedAsTheCoreSaves(page, marked, 0, 1, 2);
        assert.deepEqual(errors, []);
        await page.close();
    });

test("UTF-16 refused with how to fix it; file_1024= alone names the window's bitmap", async () => {
    const { page, errors } = await pageAt();
    await drop(
        page, [["panel.cfg", Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("[Window00]\r\n", "utf16le")])]]);
    await waitForText(
        page, "message",
        /^panel\.cfg is UTF-16 text, which the simulator does not read: open it in Notepad, save it with Encoding ANSI, and open the saved file here\.$/);
    assert.equal(await page.isVisible("#panel-editor"), false, "nothing opened");

    const cfg = panelFixtures.bitmapKeys;
    await dropCfg(page, cfg, 2);
    assert.deepEqual(await listed(page), [
        "[Window00] no title, file=main_640.bmp, file_1024=main_1024.bmp, FILE_1280=main_1280.bmp, 1 gauge",
        "[Window01] no title, file_1024=radio_1024.bmp, 0 gauges",
    ]);
    const radio = bmpOfForm({ bits: 24 }, { width: 300, height: 80, colourAt: () => [40, 90, 160] });
    await drop(page, [["RADIO_1024.BMP", radio]]);
    await waitForText(
        page, "message", /^RADIO_1024\.BMP: 300 x 80 pixels, the background of \[Window01\], named by file_1024=\.$/);
    assert.equal(await page.isChecked("input[name=panel-window][value='1']"), true, "the window that names it");
    assert.match(await text(page, "bitmap-hint"), /^\[Window01\] on RADIO_1024\.BMP, below/);
    assert.equal(await page.isVisible("#panel-bitmap-keys"), false, "one bitmap: nothing to choose");

    // A window of three bitmaps offers each by its key.
    await drop(page, [["main_1024.bmp", radio], ["main_640.bmp", radio.subarray()]]);
    await waitForText(page, "message", /^main_640\.bmp: 300 x 80 pixels, the background of \[Window00\]\.$/);
    assert.deepEqual(
        await page.$$eval("#panel-bitmap-keys button", (buttons) => buttons.map((b) => b.textContent)),
        ["Show file=main_640.bmp", "Show file_1024=main_1024.bmp", "Show FILE_1280=main_1280.bmp"]);
    await page.click("#panel-bitmap-keys button:nth-child(2)");
    await waitForText(
        page, "message", /^main_1024\.bmp: 300 x 80 pixels, the background of \[Window00\], named by file_1024=\.$/);
    await page.click("#panel-bitmap-keys button:nth-child(3)");
    await waitForText(
        page, "message",
        /^main_1280\.bmp, named by FILE_1280= of \[Window00\], is not open: open it or drop it here\.$/);
    assert.deepEqual(errors, []);
    await page.close();
});

test("the gauge in three windows placed in a fourth: the plan and the message name the copies taken out", async () => {
    const cfg = panelFixtures.threeCopies;
    const { page, errors } = await pageWith(cfg, 4);
    assert.match(
        await text(page, "present"),
        /may stand once in a panel: the save keeps the copy it places and takes out the others/);
    await page.check("input[name=panel-window][value='2']");
    await placeAt(page, 5, 6);
    assert.equal(
        await text(page, "plan"),
        "\"Save panel.cfg with the gauge\" moves the gauge from [Window00] line 2 to [Window02]: " +
            "gauge01=OXR.Frugalyzer, 5, 6, and takes out the other copies: [Window01] line 4, [Window03] line 10.");
    await savedAsTheCoreSaves(page, cfg, 2, 5, 6);
    assert.match(
        await text(page, "save-message"), /Took out the extra 2 copies: \[Window01\] line 4, \[Window03\] line 10\./);
    assert.match(
        await text(page, "present"),
        /^OXR\.Frugalyzer is in this panel already: \[Window02\], line 5, gauge01=OXR\.Frugalyzer, 5, 6\. Remove$/);

    // Of three copies one removed: the one Save button says what it leaves out, and the message names it.
    await dropCfg(page, cfg, 4);
    await page.click("#panel-present p:nth-child(2) button");
    await waitForText(page, "save", /^Save panel\.cfg without the copy taken out$/);
    assert.match(
        await text(page, "present-message"),
        /^Took out line 4, GAUGE00 = oxr\.frugalyzer, 2, 2 \/\/ old\. "Save panel\.cfg without the copy taken out" keeps it out/);
    assert.equal(await page.locator("#panel-place button:has-text('Save')").count(), 1, "one Save button");
    const { bytes } = await savedFile(page);
    assert.equal(latin1text(bytes), cfg.replace("GAUGE00 = oxr.frugalyzer, 2, 2 // old\r\n", ""));
    assert.deepEqual(errors, []);
    await page.close();
});

test("a move keeps the entry's further fields and its comment", async () => {
    const cfg = panelFixtures.furtherFields;
    const { page, errors } = await pageWith(cfg, 2);
    await placeAt(page, 10, 20);
    const line = "gauge03=OXR.Frugalyzer, 10, 20, 152, 59 ; fuel computer";
    assert.equal(await text(page, "line"), line);
    assert.equal(
        await text(page, "plan"),
        `"Save panel.cfg with the gauge" moves the gauge's line 3 of [Window00] here: ${line}.`);
    await savedAsTheCoreSaves(page, cfg, 0, 10, 20);
    // To another window it is renumbered there, the rest of it kept.
    await page.check("input[name=panel-window][value='1']");
    await placeAt(page, 1, 2);
    assert.equal(await text(page, "line"), "gauge01=OXR.Frugalyzer, 1, 2, 152, 59 ; fuel computer");
    assert.deepEqual(errors, []);
    await page.close();
});

// Forms the simulator may not show: shown all the same, with their note.
const palette = [[0, 0, 0], [250, 40, 20], [20, 200, 60], [30, 60, 240]];
const indexAt = (x, y) => (x >= 160 || y >= 70 ? 3 : (x + y) % 3);
const forms = [
    [
        "rle8.bmp", { bits: 8, compression: "rle" },
        /is RLE8-compressed: Windows reads it, but the simulator may not show a compressed panel bitmap/
    ],
    [
        "four.bmp", { bits: 4 },
        /has 4-bit pixels: Windows reads it, but the simulator may not show a panel bitmap of fewer than 8 bits/
    ],
    ["os2.bmp", { bits: 8, header: 12 }, /has an OS\/2 header: Windows reads it, but the simulator may not show it/],
];

// The canvas's pixel at x, y, once the page has drawn it.
const shownPixel = (page, x, y) =>
    page.waitForFunction(([x, y]) => {
            const pixel = document.getElementById("panel-canvas").getContext("2d").getImageData(x, y, 1, 1).data;
            return pixel[3] === 255 && [pixel[0], pixel[1], pixel[2]].join(",");
        }, [x, y]).then((handle) => handle.jsonValue());

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(`RLE8, 4-bit and OS/2 bitmaps shown with their note at ${viewport.width} x ${viewport.height}`, async () => {
        const { page, errors } = await pageAt(viewport);
        const cfg = crlf(
            "[Window00]", "file=rle8.bmp", "gauge00=Cessna.Clock, 5, 5", "[Window01]", "file=four.bmp", "[Window02]",
            "file=os2.bmp", "gauge00=OXR.Frugalyzer, 300, 40, 152, 59 ; fuel computer", "[Window03]",
            "gauge00=OXR.Frugalyzer, 8, 8");
        await dropCfg(page, cfg, 4);
        for (const [name, form, note] of forms) {
            await drop(page, [[name, bmpOfForm(form, { width: 200, height: 100, palette, indexAt })]]);
            await waitForText(
                page, "message",
                new RegExp(`^${name.replace(".", "\\.")}: 200 x 100 pixels, the background of \\[Window0\\d\\]\\. `));
            assert.match(await text(page, "message"), note);
            assert.equal(
                await page.$eval("#panel-message", (line) => line.classList.contains("good")), false, "a caution");
            assert.equal(await shownPixel(page, 190, 90), "30,60,240", `${name}: its pixels on the canvas`);
        }
        await page.locator("#panel-place").screenshot({
            path: path.join(build, `panel-reading-${viewport.width}x${viewport.height}.png`)
        });
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(wide <= viewport.width, `nothing widens the page: ${wide} px`);
        assert.deepEqual(errors, []);
        await page.close();
    });
}
