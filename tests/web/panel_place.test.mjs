// "Add it to your panel" in a real browser (Debian's chromium, headless, by
// playwright-core), on the site this build folder made (OXR_WEB_SITE): the
// sample panel's panel.cfg and bitmap dropped on the section, the gauge
// dragged and moved by keys, the saved panel.cfg compared byte for byte with
// the file it must be. Saves the screenshot OXR_WEB_BUILD/panel-placing.png.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";
import {pathToFileURL} from "node:url";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {bmpFile} from "./panel/bmp_file.mjs";
import {drop, pageAt as pageAtOf, saved, text, waitForText} from "./panel/panel_page.mjs";
import {kSampleSize, samplePanelBitmap, samplePanelCfg} from "./panel/sample_panel.mjs";

const site = process.env.OXR_WEB_SITE;
const build = process.env.OXR_WEB_BUILD;
const latin1 = (text) => Buffer.from(text, "latin1");
const lastGauge = "gauge02=Sample.Altimeter, 376, 24\r\n";
const withLine = (line) => latin1(samplePanelCfg.replace(lastGauge, `${lastGauge}${line}\r\n`));

// In the page: resolves once the page has not scrolled for ten frames in a row.
function standingStill() {
    return new Promise((resolve) => {
        let last = scrollY;
        let still = 0;
        const look = () => {
            still = scrollY === last ? still + 1 : 0;
            last = scrollY;
            if (still >= 10)
                resolve();
            else
                requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    });
}
const served = servedSiteInBrowser(site);

const pageAt = (url) => pageAtOf(served.browser, url);

test("dropped panel.cfg and bitmap, the gauge dragged and keyed into place, saved with its line alone added", async () => {
    const { page, errors } = await pageAt(served.base);
    await drop(page, [["sample_panel.bmp", samplePanelBitmap()], ["panel.cfg", latin1(samplePanelCfg)]]);
    await waitForText(page, "message", /^sample_panel\.bmp: 512 x 232 pixels, the background of \[Window00\]\.$/);
    const windows = await text(page, "windows");
    assert.match(windows, /\[Window00\] "Main Panel", file=sample_panel\.bmp, 3 gauges/);
    assert.match(windows, /\[Window01\] "Funkger\u00e4te \(radios\)", file=sample_radio\.bmp, 0 gauges/);
    assert.match(windows, /line 13: gauge01=Sample\.Attitude, 200, 24/);
    assert.equal(await page.isVisible("#panel-present p"), false, "the gauge is not in the panel yet");

    // Grabbed at its middle, dragged; then two pixels right by the keys.
    await page.locator("#panel-canvas").scrollIntoViewIfNeeded();
    const canvas = await page.locator("#panel-canvas").boundingBox();
    assert.deepEqual([canvas.width, canvas.height], [kSampleSize.width, kSampleSize.height], "the bitmap at 1:1");
    await page.mouse.move(canvas.x + 76, canvas.y + 30);
    await page.mouse.down();
    await page.mouse.move(canvas.x + 76 + 100, canvas.y + 30 + 80, { steps: 4 });
    await page.mouse.move(canvas.x + 76 + 174, canvas.y + 30 + 164, { steps: 4 });
    await page.mouse.up();
    assert.equal(await page.inputValue("#panel-x"), "174");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    assert.deepEqual([await page.inputValue("#panel-x"), await page.inputValue("#panel-y")], ["176", "164"]);
    assert.equal(await text(page, "line"), "gauge03=OXR.Frugalyzer, 176, 164");
    assert.equal(await text(page, "save"), "Save panel.cfg with the gauge");
    assert.equal(
        await text(page, "plan"),
        "\"Save panel.cfg with the gauge\" adds gauge03=OXR.Frugalyzer, 176, 164 to [Window00] after line 14.");
    assert.equal(await text(page, "warning"), "");
    await page.evaluate(() => globalThis.oxrPage.live.seek(172));  // the cruise, for the screenshot
    await page.waitForTimeout(300);
    await page.locator("#panel-place").screenshot({ path: path.join(build, "panel-placing.png") });

    // Zoomed to fit the section: a press still lands on the bitmap's pixel.
    await page.check("#panel-fit");
    const fitted = await page.locator("#panel-canvas").boundingBox();
    const stage = await page.locator(".panel-stage").boundingBox();
    assert.ok(
        Math.abs(fitted.width - stage.width) < 1 && fitted.width > kSampleSize.width,
        `${fitted.width} in ${stage.width}`);
    const zoom = fitted.width / kSampleSize.width;
    await page.mouse.click(fitted.x + (176 + 76) * zoom, fitted.y + (164 + 30) * zoom);
    assert.deepEqual([await page.inputValue("#panel-x"), await page.inputValue("#panel-y")], ["176", "164"]);
    await page.uncheck("#panel-fit");

    const first = await saved(page);
    assert.equal(first.name, "panel.cfg");
    assert.deepEqual(first.bytes, withLine("gauge03=OXR.Frugalyzer, 176, 164"));

    // Now the panel has it: a new place moves its line, Remove takes it out.
    assert.equal(
        await text(page, "present"),
        "OXR.Frugalyzer is in this panel already: [Window00], line 15, gauge03=OXR.Frugalyzer, 176, 164. Remove");
    await page.fill("#panel-x", "40");
    await page.fill("#panel-y", "300");
    assert.match(
        await text(page, "warning"), /^At 40, 300 the gauge stands outside the 512 x 232 bitmap\. The panel allows it/);
    assert.equal(
        await text(page, "plan"),
        "\"Save panel.cfg with the gauge\" moves the gauge's line 15 of [Window00] here: gauge03=OXR.Frugalyzer, 40, 300.");
    assert.deepEqual((await saved(page)).bytes, withLine("gauge03=OXR.Frugalyzer, 40, 300"));
    // Remove: the one Save button says it saves the file without the gauge, and the message names it.
    await page.click("#panel-present button");
    await waitForText(page, "save", /^Save panel\.cfg without the gauge$/);
    assert.match(
        await text(page, "present-message"),
        /^Took out line 15, gauge03=OXR\.Frugalyzer, 40, 300\. "Save panel\.cfg without the gauge" keeps it out/);
    assert.equal(await page.locator("#panel-place button:has-text('Save')").count(), 1, "one Save button");
    assert.deepEqual((await saved(page)).bytes, latin1(samplePanelCfg), "the file as it was opened");
    assert.match(
        await text(page, "save-message"),
        /^"Save panel\.cfg without the gauge": panel\.cfg without the gauge is in your downloads: put it in the aircraft's panel folder/);
    assert.equal(await text(page, "save"), "Save panel.cfg with the gauge");

    // A bad bitmap: one line, and the panel stays as it was.
    const line = await text(page, "line");
    await drop(page, [["four.bmp", bmpFile(4100, 1, () => [0, 0, 0], { bits: 8 })]]);
    await waitForText(page, "message", /^four\.bmp: 4100 x 1 pixels, over 4096 a side; type X and Y instead\.$/);
    assert.equal(await text(page, "line"), line);
    assert.equal((await page.locator("#panel-canvas").boundingBox()).width, kSampleSize.width, "the bitmap stays");
    // A bad panel.cfg: one line, and the panel open before is closed with its Save.
    const refusals = [
        [
            latin1("[Window00]\r\ngauge00=A,\x000,0\r\n"),
            /^panel\.cfg is not text \(it holds zero bytes\): not a panel\.cfg\. Open /
        ],
        [new Uint8Array(0), /^panel\.cfg is empty: not a panel\.cfg\. Open the panel\.cfg in the/],
        [latin1("[Views]\r\n"), /^panel\.cfg has no \[WindowNN\] section/],
    ];
    for (const [bytes, told] of refusals) {
        await drop(page, [["panel.cfg", latin1(samplePanelCfg)]]);
        await waitForText(page, "message", /^panel\.cfg: 2 windows/);
        await drop(page, [["panel.cfg", bytes]]);
        await waitForText(page, "message", told);
        assert.equal(await page.isVisible("#panel-save"), false, `no Save after ${told}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});

test("a finger drags the gauge", async () => {
    const page = await served.browser.newPage({ viewport: { width: 800, height: 900 }, hasTouch: true });
    await page.goto(served.base);
    await page.waitForFunction(() => globalThis.oxrPage !== undefined);
    await drop(page, [["panel.cfg", latin1(samplePanelCfg)]]);
    await waitForText(page, "message", /^panel\.cfg: 2 windows/);
    await page.locator("#panel-canvas").scrollIntoViewIfNeeded();
    const canvas = await page.locator("#panel-canvas").boundingBox();
    const touch = await page.context().newCDPSession(page);
    const at = (x, y) => [{ x: canvas.x + x, y: canvas.y + y }];
    await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(10, 10) });
    for (const step of [1, 2, 3, 4]) {
        await touch.send(
            "Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(10 + 25 * step, 10 + 20 * step) });
    }
    await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    assert.deepEqual([await page.inputValue("#panel-x"), await page.inputValue("#panel-y")], ["100", "80"]);
    await page.close();
});

test("opened from the file system, a window without a bitmap: typed X and Y, a new window's first entry", async () => {
    const { page, errors } = await pageAt(pathToFileURL(path.join(site, "index.html")).href);
    await page.setInputFiles(
        "#panel-cfg-file", { name: "panel.cfg", mimeType: "text/plain", buffer: latin1(samplePanelCfg) });
    await waitForText(page, "message", /^panel\.cfg: 2 windows/);
    await page.check("input[name=panel-window][value='1']");
    assert.match(await text(page, "bitmap-hint"), /\[Window01\] shows file=sample_radio\.bmp/);
    await page.fill("#panel-x", "12");
    await page.fill("#panel-y", "-3");
    assert.equal(await text(page, "line"), "gauge00=OXR.Frugalyzer, 12, -3");
    await page.fill("#panel-y", "3.5");
    assert.equal(await page.isDisabled("#panel-save"), true, "no save of a position that is not whole pixels");
    await page.fill("#panel-y", "3");
    const { bytes } = await saved(page);
    assert.deepEqual(
        bytes, latin1(samplePanelCfg.replace("size_mm=200\r\n", "size_mm=200\r\ngauge00=OXR.Frugalyzer, 12, 3\r\n")));
    // A window's gap and doubled number told, and the lines left alone.
    const faulty =
        samplePanelCfg.replace("gauge01=Sample.Attitude", "gauge02=Sample.Attitude").replace("gauge00=", "gauge01=");
    await page.setInputFiles("#panel-cfg-file", { name: "panel.cfg", mimeType: "text/plain", buffer: latin1(faulty) });
    await waitForText(
        page, "windows",
        /\[Window00\]: no gauge00: a gap in the numbers; gauge02 used twice \(lines 13, 14\)\. The page leaves those lines as they are\./);
    assert.deepEqual(
        (await saved(page)).bytes, latin1(faulty.replace(lastGauge, `${lastGauge}gauge03=OXR.Frugalyzer, 0, 0\r\n`)));
    assert.deepEqual(errors, []);
    await page.close();
});

test("zoomed to fit a phone, the marks' labels keep their size on the screen and never overlap", async () => {
    const page = await served.browser.newPage({ viewport: { width: 390, height: 844 } });
    await page.goto(served.base);
    await page.waitForFunction(() => globalThis.oxrPage !== undefined);
    // Neighbours closer than their labels are long.
    const crowded = samplePanelCfg.replace(
        lastGauge,
        `${lastGauge}gauge03=Sample.Clock, 40, 30\r\ngauge04=Sample.Vertical.Speed, 44, 36\r\ngauge05=Sample.Fuel, 30, 40\r\n`);
    await drop(page, [["sample_panel.bmp", samplePanelBitmap()], ["panel.cfg", latin1(crowded)]]);
    await waitForText(page, "message", /^sample_panel\.bmp: 512 x 232 pixels/);
    assert.equal(await page.isChecked("#panel-fit"), true, "a bitmap wider than its box opens zoomed to fit");
    const { width, labels, height } = await (await page.waitForFunction(() => {
                                          const canvas = document.getElementById("panel-canvas");
                                          const width = canvas.getBoundingClientRect().width;
                                          const { labels, bitmap } = globalThis.oxrPage.panelPlace.canvas;
                                          return labels.length > 0 &&
                                              Math.abs((labels[0].h * width) / bitmap.width - 15) < 0.01 &&
                                              { width, labels, height: labels[0].h };
                                      })).jsonValue();
    assert.ok(width <= 390 - 32, `the canvas fits the phone: ${width} px`);
    assert.ok(height > 15, `the labels drawn larger in the bitmap's pixels: ${height} px`);
    const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    for (const [i, a] of labels.entries())
        for (const b of labels.slice(i + 1)) assert.ok(!overlap(a, b), `${a.text} and ${b.text} overlap`);
    for (const key of ["gauge00", "gauge03", "gauge04", "gauge05"])
        assert.ok(
            labels.some((label) => label.text.startsWith(key)),
            `${key}: a crowded label stacked or shortened, not left out`);
    await page.close();
});

test(
    "a phone at 390 x 844: a 1024 x 768 bitmap zoomed to fit, a finger drags the gauge to its far corner, elsewhere it scrolls",
    async () => {
        const page =
            await served.browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
        await page.goto(served.base);
        await page.waitForFunction(() => globalThis.oxrPage !== undefined);
        const wide = bmpFile(1024, 768, (x, y) => [(x >> 2) & 255, (y >> 2) & 255, 90]);
        const cfg = "[Window00]\r\nfile=wide.bmp\r\ngauge00=Sample.Clock, 500, 300\r\n";
        await drop(page, [["panel.cfg", latin1(cfg)], ["wide.bmp", wide]]);
        await waitForText(page, "message", /^wide\.bmp: 1024 x 768 pixels, the background of \[Window00\]\.$/);
        assert.equal(await page.isChecked("#panel-fit"), true, "zoomed to fit");
        await page.locator("#panel-canvas").scrollIntoViewIfNeeded();
        const canvas = await page.locator("#panel-canvas").boundingBox();
        assert.ok(canvas.width <= 390 && Math.abs(canvas.height / canvas.width - 0.75) < 0.01, JSON.stringify(canvas));
        const touch = await page.context().newCDPSession(page);
        const swipe = async (from, to) => {
            await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [from] });
            for (let step = 1; step <= 8; ++step) {
                const at = { x: from.x + ((to.x - from.x) * step) / 8, y: from.y + ((to.y - from.y) * step) / 8 };
                await touch.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at] });
            }
            await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        };
        // Elsewhere on the bitmap a finger scrolls the page and leaves the gauge. The swipe's
        // fling goes on after the finger is lifted, and a touch while it flings only stops it:
        // the page is waited for until it stands still.
        const scrolled = await page.evaluate(() => scrollY);
        await swipe(
            { x: canvas.x + canvas.width / 2, y: canvas.y + canvas.height - 10 },
            { x: canvas.x + canvas.width / 2, y: canvas.y + 10 });
        await page.evaluate(standingStill);
        assert.ok((await page.evaluate(() => scrollY)) > scrolled + 20, "the page scrolled");
        assert.deepEqual([await page.inputValue("#panel-x"), await page.inputValue("#panel-y")], ["0", "0"]);
        // On the gauge it drags, past the corner: the gauge stops at the bitmap's edge. The
        // bitmap back in view first: the swipe scrolled its top under the page's sticky strip.
        await page.evaluate(() => document.getElementById("panel-canvas").scrollIntoView({ block: "start" }));
        await page.evaluate(standingStill);
        const now = await page.locator("#panel-canvas").boundingBox();
        const grip = await page.locator("#panel-handle").boundingBox();
        const from = { x: grip.x + Math.min(10, grip.width / 2), y: grip.y + Math.min(6, grip.height / 2) };
        const under = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.id, from);
        assert.equal(under, "panel-handle", "the finger lands on the gauge's grip");
        await swipe(from, { x: now.x + now.width + 30, y: now.y + now.height + 30 });
        // The drag's last move is handled once the page has taken the touch's events in.
        await page.waitForFunction(() => document.getElementById("panel-x").value !== "0", null, { timeout: 10000 })
            .catch(() => {});
        assert.deepEqual(
            [await page.inputValue("#panel-x"), await page.inputValue("#panel-y")],
            [String(1024 - 152), String(768 - 59)]);
        assert.equal(await text(page, "line"), "gauge01=OXR.Frugalyzer, 872, 709");
        await page.close();
    });

test("an aircraft's folder picked where the page cannot write it: its panel found, the save downloaded", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-panel-folder-"));
    try {
        const panel = path.join(folder, "C172", "Panel");
        fs.mkdirSync(panel, { recursive: true });
        const cfg = samplePanelCfg.replace("file=sample_panel.bmp", "file=Sample_Panel.BMP");
        fs.writeFileSync(path.join(panel, "PANEL.CFG"), latin1(cfg));
        fs.writeFileSync(path.join(panel, "sample_panel.bmp"), samplePanelBitmap());
        const { page, errors } = await pageAt(served.base);
        await page.setInputFiles("#panel-folder-input", path.join(folder, "C172"));
        await waitForText(
            page, "message",
            /^C172\\Panel\\PANEL\.CFG: 2 windows, 18 lines\. sample_panel\.bmp: 512 x 232 pixels, the background of \[Window00\]\.$/);
        assert.equal(await text(page, "save"), "Save panel.cfg with the gauge", "a folder the page cannot write");
        await page.fill("#panel-x", "176");
        await page.fill("#panel-y", "164");
        const { name, bytes } = await saved(page);
        assert.equal(name, "PANEL.CFG");
        assert.deepEqual(bytes, latin1(cfg.replace(lastGauge, `${lastGauge}gauge03=OXR.Frugalyzer, 176, 164\r\n`)));
        assert.match(
            await text(page, "save-message"),
            /is in your downloads: put it in the folder it came from, C172\\Panel in place of the old one, keeping that as panel\.cfg\.bak\. Copy OXR\.Frugalyzer\.gau from the zip into the simulator's Gauges folder too\.$/);
        assert.deepEqual(errors, []);
        await page.close();
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

test("a bitmap dropped with panel.cfg goes to the window whose file= names it", async () => {
    const { page, errors } = await pageAt(served.base);
    const radio = bmpFile(200, 40, () => [10, 20, 30], { bits: 16 });
    await drop(page, [["panel.cfg", latin1(samplePanelCfg)], ["SAMPLE_RADIO.bmp", radio]]);
    await waitForText(page, "message", /^SAMPLE_RADIO\.bmp: 200 x 40 pixels, the background of \[Window01\]\.$/);
    assert.equal(await page.isChecked("input[name=panel-window][value='1']"), true);
    assert.equal(await text(page, "line"), "gauge00=OXR.Frugalyzer, 0, 0");
    assert.deepEqual(errors, []);
    await page.close();
});

test("a save that would pass 1 MB: refused with one line before anything downloads", async () => {
    const { page, errors } = await pageAt(served.base);
    const head = "[Window00]\r\nfile=a.bmp\r\n";
    const padding = `// ${"x".repeat(1024 * 1024 - head.length - 10)}\r\n`.slice(0, 1024 * 1024 - head.length - 10);
    await drop(page, [["panel.cfg", latin1(head + padding)]]);
    await waitForText(page, "message", /^panel\.cfg: 1 window, 3 lines\.$/);
    let downloads = 0;
    page.on("download", () => ++downloads);
    await page.click("#panel-save");
    await waitForText(
        page, "save-message",
        /^"Save panel\.cfg with the gauge": panel\.cfg would be 1048\d{3} bytes with the gauge's line, over the 1 MB the page edits\. Add the gauge's line by hand in Notepad, as README\.txt shows\. Nothing was saved\.$/);
    // A file over 1 MB is refused before it is read, in the core's words, and the one open is closed.
    await drop(page, [["panel.cfg", latin1(`${head}${padding}\r\n// more\r\n`)]]);
    await waitForText(
        page, "message",
        /^panel\.cfg is 1048577 bytes, over 1 MB: not a panel\.cfg the page edits\. Add the gauge's line by hand in Notepad, as README\.txt shows\.$/);
    assert.equal(await page.isVisible("#panel-save"), false, "no Save for the panel open before");
    await page.waitForTimeout(500);
    assert.equal(downloads, 0, "nothing downloaded");
    assert.deepEqual(errors, [], "no uncaught error");
    await page.close();
});
