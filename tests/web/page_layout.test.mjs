// The page as a pilot meets it, in headless chromium at a desktop's
// 1280 x 800 and a phone's 390 x 844 (3 device pixels a CSS pixel, touch),
// and at 320 px, the narrowest width it is made for: nothing widens the page
// at any scale of the gauge, whatever a message says; the page explains the
// gauge; L and R work anywhere but in a text field; the chart is readable and
// tells the point pointed at. The site is OXR_WEB_SITE, served by the test.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {describe, test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";

const site = process.env.OXR_WEB_SITE;

const kScreens = [
    { name: "desktop", viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
    { name: "phone", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
];
const kNarrowest = {
    name: "narrowest",
    viewport: { width: 320, height: 640 },
    deviceScaleFactor: 2,
    isMobile: true,
    hasTouch: true
};

const served = servedSiteInBrowser(site);

// Every line of text drawn on the chart (on its canvas, or on a layer of
// it), with its size in CSS pixels: the font's pixels times the drawing
// scale, over the device's pixel ratio.
function recordChartText() {
    globalThis.oxrChartText = [];
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function(text, ...rest) {
        if (this.canvas.id !== "chart" && this.canvas.dataset?.layerOf !== "chart")
            return fillText.call(this, text, ...rest);
        const pixels = Number(/(\d+(?:\.\d+)?)px/.exec(this.font)?.[1] ?? 0);
        const scale = this.getTransform().a / (globalThis.devicePixelRatio || 1);
        globalThis.oxrChartText.push({ text: String(text), cssPixels: pixels * scale });
        return fillText.call(this, text, ...rest);
    };
}

async function openOn(screen) {
    const context = await served.browser.newContext({
        viewport: screen.viewport,
        deviceScaleFactor: screen.deviceScaleFactor,
        isMobile: screen.isMobile ?? false,
        hasTouch: screen.hasTouch ?? false,
        acceptDownloads: true,
    });
    await context.addInitScript(recordChartText);
    const page = await context.newPage();
    const errors = [];
    page.on("console", (m) => {
        if (m.type() === "error") errors.push(m.text());
    });
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(served.base);
    await page.waitForFunction(() => document.body.dataset.firstReadout !== undefined, null, { timeout: 15000 });
    return { context, page, errors };
}

const state = (page) => page.evaluate(() => globalThis.oxrPage.state());
const widths = (page) =>
    page.evaluate(() => ({ scroll: document.documentElement.scrollWidth, view: document.documentElement.clientWidth }));

async function pause(page) {
    await page.evaluate(() => globalThis.oxrPage.live.pause());
    await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
}

// The gauge as shown, and the content box of the column that holds it.
const gaugeFit = (page) => page.evaluate(() => {
    const canvas = document.getElementById("gauge");
    const column = canvas.parentElement;
    const style = getComputedStyle(column);
    return {
        shown: canvas.getBoundingClientRect().width,
        shownHeight: canvas.getBoundingClientRect().height,
        column: column.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
        drawn: canvas.width,
    };
});

for (const screen of [...kScreens, kNarrowest]) {
    describe(`at ${screen.viewport.width} x ${screen.viewport.height}`, () => {
        test("nothing widens the page: the gauge at every scale, long messages, long names", async () => {
            const { context, page, errors } = await openOn(screen);
            for (const scale of ["1", "2", "3", "4"]) {
                await page.selectOption("#scale", scale);
                await page.waitForFunction((s) => globalThis.oxrPage.state().scale === Number(s), scale);
                const fit = await gaugeFit(page);
                assert.equal(fit.drawn, 152 * Number(scale), `scale ${scale}: drawn at its scale`);
                assert.ok(
                    fit.shown <= fit.column + 0.5,
                    `scale ${scale}: the gauge (${fit.shown} px) fits its column (${fit.column} px)`);
                assert.ok(
                    Math.abs(fit.shownHeight / fit.shown - 59 / 152) < 0.02,
                    `scale ${scale}: shown in its own proportions`);
                const w = await widths(page);
                assert.ok(
                    w.scroll <= w.view, `scale ${scale}: the page is ${w.scroll} px wide in a ${w.view} px window`);
            }
            // A click on the gauge as shown, however small, is a click on the gauge.
            await pause(page);
            const before = (await state(page)).readout;
            const box = await page.locator("#gauge").boundingBox();
            await page.mouse.click(box.x + box.width - 2, box.y + box.height - 2);
            await page.waitForFunction((r) => globalThis.oxrPage.state().readout !== r, before);
            // An error that quotes a long field, a file with a long name, a long value typed in a field.
            const long = "x".repeat(400);
            await page.setInputFiles(
                "#profile-file",
                { name: "bad.csv", mimeType: "text/csv", buffer: Buffer.from(`time,speed\n0,${long}\n`) });
            await page.waitForFunction(
                () => /is not a number/.test(document.getElementById("profile-message").textContent));
            await page.setInputFiles("#profile-file", {
                name: `${"a-very-long-name-without-a-space".repeat(8)}.csv`,
                mimeType: "text/csv",
                buffer: Buffer.from("time,engines,flow1,speed\n0,1,8,100\n60,1,8,100\n"),
            });
            await page.waitForFunction(
                () => document.getElementById("flight-name").textContent.startsWith("a-very-long"));
            await page.fill("#control-137", "9".repeat(300) + "z");
            await page.press("#control-137", "Enter");
            await page.waitForFunction(
                () => /is not a number/.test(document.getElementById("control-message").textContent));
            const w = await widths(page);
            assert.ok(
                w.scroll <= w.view, `after long messages the page is ${w.scroll} px wide in a ${w.view} px window`);
            assert.deepEqual(errors, []);
            await context.close();
        });

        test(
            "the chart is drawn at the device's pixel ratio, its text at 11 CSS pixels or more, and tells a point",
            async () => {
                const { context, page, errors } = await openOn(screen);
                await page.evaluate(() => {
                    globalThis.oxrPage.live.seek(172);
                    globalThis.oxrPage.live.pause();
                });
                // The cruise's cost per mile is charted once the seek is drawn.
                await page.waitForFunction(() => globalThis.oxrChartText.some((t) => t.text === "$ PM"));
                const size = await page.evaluate(() => {
                    const c = document.getElementById("chart");
                    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
                });
                assert.equal(
                    size.width, Math.round(size.cssWidth * screen.deviceScaleFactor),
                    "backing pixels: CSS width x ratio");
                assert.equal(
                    size.height, Math.round(size.cssHeight * screen.deviceScaleFactor),
                    "backing pixels: CSS height x ratio");
                const text = await page.evaluate(() => globalThis.oxrChartText);
                assert.ok(text.length > 0, "the chart's text is drawn");
                for (const t of text) assert.ok(t.cssPixels >= 11, `"${t.text}" at ${t.cssPixels} CSS px`);
                const labels = text.map((t) => t.text);
                for (const wanted of ["total flow, GPH", "speed, kt", "0:00:00", "GPH", "GPM", "NM", "$ PM"]) {
                    assert.ok(labels.includes(wanted), `the chart shows "${wanted}" (${labels.join(" | ")})`);
                }
                // Time ticks in h:mm:ss, value ticks as numbers.
                assert.ok(labels.some((l) => /^0:0[1-9]:\d\d$/.test(l)), "time ticks in h:mm:ss");
                assert.ok(labels.filter((l) => /^\d+(\.\d+)?$/.test(l)).length >= 4, "value ticks on both axes");
                // The marker of the time now: a column of its colour at 172 s of the 340 s flight.
                const marker = await page.evaluate(() => {
                    const c = document.getElementById("chart");
                    const dpr = c.width / c.clientWidth;
                    const left = 40;
                    const right = c.clientWidth - 40;
                    const x = Math.round((left + (172 / 340) * (right - left)) * dpr);
                    const data =
                        c.getContext("2d").getImageData(x - 3 * dpr, Math.round(c.height * 0.6), 6 * dpr + 1, 1).data;
                    let light = 0;
                    for (let i = 0; i < data.length; i += 4)
                        if (data[i] > 200 && data[i + 1] > 200 && data[i + 2] > 200) ++light;
                    return light;
                });
                assert.ok(marker > 0, "a light marker stands at the time now");
                // Pointing (or tapping, on a phone) at the chart tells the time and values there.
                await page.locator("#chart").scrollIntoViewIfNeeded();
                const box = await page.locator("#chart").boundingBox();
                const at = { x: box.x + 40 + (box.width - 80) * (160 / 340), y: box.y + box.height / 2 };
                if (screen.hasTouch)
                    await page.touchscreen.tap(at.x, at.y);
                else
                    await page.mouse.move(at.x, at.y);
                await page.waitForFunction(
                    () => /^0:02:\d\d: total flow /.test(document.getElementById("chart-point").textContent));
                const told = await page.textContent("#chart-point");
                assert.match(
                    told,
                    /^0:02:[34]\d: total flow 2\d(\.\d+)? GPH, speed 1[56]\d(\.\d+)? kt, mode (GPH|GPM|NM|\$ PM), (red|green)$/,
                    told);
                assert.deepEqual(errors, []);
                await context.close();
            });
    });
}

for (const screen of kScreens) {
    test(
        `at ${screen.viewport.width} px the page explains the gauge, and L and R work anywhere but in a text field`,
        async () => {
            const { context, page, errors } = await openOn(screen);
            const explained = await page.textContent("#explain");
            for (const wanted
                     of ["GPH", "GPM", "NM", "$ PM", "gallons per hour", "gallons per nautical mile", "nautical miles",
                         "dollars per mile", "(flow + 250) ÷ speed", "Red", "green", "25 knots", "\"---- GPM\"",
                         "\"$---- PM\"", "\"----- NM\"", "\"****\"", "\"*****\"", "9,999.5", "Electrical failure",
                         "Left click", "Right click"]) {
                assert.ok(explained.includes(wanted), `the explanation says ${wanted}`);
            }
            assert.ok(await page.isVisible("#explain"), "the explanation is shown");
            const header = await page.textContent("header");
            assert.doesNotMatch(header, /WebAssembly|JavaScript/, "the header speaks a pilot's words");
            await page.waitForFunction(() => document.body.dataset.release === "none");
            // Where no zip lies beside the page, a pilot's sentence names it, with no developer's command.
            assert.match(
                await page.textContent("#release-missing"),
                /^The gauge for the simulator, OXR\.Frugalyzer-[\d.]+\.zip,\s+does not come with this copy of the page: ask whoever gave you the page for that zip\.$/);
            assert.doesNotMatch(header, /make|dist\b/, "the header names no developer's command");
            assert.equal(await page.getAttribute("#wasm-link", "href"), "OXR.Frugalyzer.wasm");
            // The sample flight downloads as the page's own built-in flight.
            await page.click("#profile-format summary");
            const [download] = await Promise.all([page.waitForEvent("download"), page.click("#sample-profile")]);
            assert.equal(download.suggestedFilename(), "sample-flight.csv");
            assert.equal(
                fs.readFileSync(await download.path(), "latin1"),
                fs.readFileSync(path.join(site, "sample-flight.csv"), "latin1"));
            assert.match(
                await page.textContent("#profile-format"),
                /time.*engines.*flow1.*speed.*speed2.*fuel1.*elec_fail.*click/s);

            // L and R with focus on the page, on a button and on a radio button.
            await pause(page);
            const readout = async () => (await state(page)).readout;
            const colour = async () => (await state(page)).colour;
            await page.click("h1");
            let before = await readout();
            await page.keyboard.press("l");
            await page.waitForFunction((r) => globalThis.oxrPage.state().readout !== r, before);
            await page.keyboard.press("r");
            await page.waitForFunction(() => globalThis.oxrPage.state().colour === 0xf54b);
            await page.focus("#builtin");
            await page.keyboard.press("R");
            await page.waitForFunction(() => globalThis.oxrPage.state().colour === 0xff);
            await page.focus("input[name=speed][value='10']");
            before = await readout();
            await page.keyboard.press("l");
            await page.waitForFunction((r) => globalThis.oxrPage.state().readout !== r, before);
            // In a text field they are typed, and the gauge is left alone.
            await page.fill("#control-137", "");
            before = { readout: await readout(), colour: await colour() };
            await page.keyboard.type("lr");
            await page.waitForTimeout(200);
            assert.equal(await page.inputValue("#control-137"), "lr", "typed into the field");
            assert.deepEqual({ readout: await readout(), colour: await colour() }, before, "the gauge is left alone");
            // A key with Control is the browser's.
            await page.click("h1");
            await page.keyboard.press("Control+l");
            await page.waitForTimeout(200);
            assert.deepEqual({ readout: await readout(), colour: await colour() }, before);
            assert.deepEqual(errors, []);
            await context.close();
        });
}
