// The page as an instrument, in headless chromium at 1280 x 800, 390 x 844
// and 320 x 640: the gauge and the slider stay in view over every section and
// beside the flight-data field being typed in; every control is a target of
// 24 x 24 CSS px or more on a phone, every flight-data field shows its whole
// value, the gauge's sizes differ or the page says it is shown smaller; a
// readout text never breaks; the panel hint follows the bitmap opened; the
// page follows the system's light or dark setting and, with reduced motion,
// waits for Play. The site is OXR_WEB_SITE, served by the test.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {Token} from "../../web/core/host/records.js";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {kScreens, openOnScreen, pauseAt, wholeInView} from "./page_screens.mjs";
import {samplePanelBitmap, samplePanelCfg} from "./panel/sample_panel.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const open = (screen, options) => openOnScreen(served.browser, served.base, screen, options);
const state = (page) => page.evaluate(() => globalThis.oxrPage.state());

// The sections a pilot scrolls to, at their top and at their foot.
const kSections = ["section.controls", "section.reading", "section.player", "#chart", "#panel-place", "footer"];
const kStrip = ["#gauge", "#time-slider"];

function assertAllInView(found, where) {
    for (const f of found) {
        assert.ok(f.inside, `${where}: ${f.selector} wholly in the window (${f.rect})`);
        assert.ok(f.uncovered, `${where}: ${f.selector} not under anything`);
    }
}

for (const screen of kScreens) {
    describe(`at ${screen.name}`, () => {
        test(
            "the gauge and the slider stay in view over each section and beside each flight-data field typed in",
            async () => {
                const { context, page, errors } = await open(screen);
                await pauseAt(page, 172);
                for (const section of kSections) {
                    for (const block of ["start", "end"]) {
                        await page.evaluate(
                            ([s, b]) => document.querySelector(s).scrollIntoView({ block: b }), [section, block]);
                        assertAllInView(await wholeInView(page, kStrip), `scrolled to ${section}'s ${block}`);
                    }
                }
                const fields = await page.$$eval("#controls input[type=text]", (inputs) => inputs.map((i) => i.id));
                assert.equal(fields.length, 10);
                for (const id of fields) {
                    await page.evaluate(() => window.scrollTo(0, 0));
                    await page.focus(`#${id}`);
                    await page.keyboard.press("End");
                    await page.keyboard.type("1");
                    assertAllInView(await wholeInView(page, [...kStrip, `#${id}`]), `typing in #${id}`);
                    await page.keyboard.press("Escape");
                }
                // From the foot of the page too: the field scrolled to stands below the strip, not under it.
                await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
                await page.focus("#control-137");
                assertAllInView(await wholeInView(page, [...kStrip, "#control-137"]), "typing from the page's foot");
                assert.deepEqual(errors, []);
                await context.close();
            });

        test("a readout text never breaks, and the page follows the system's light or dark setting", async () => {
            const background = {};
            for (const colorScheme of ["light", "dark"]) {
                const { context, page, errors } = await open(screen, { colorScheme });
                // The dashes on the gauge: the red speed under 25 knots, in fuel per mile.
                await page.evaluate((speedToken) => {
                    const { live, view } = globalThis.oxrPage;
                    live.setValue(speedToken, 10);
                    for (let i = 0; i < 4 && !live.host.readout().endsWith(" GPM"); ++i)
                        view.clickMiddle(0x20000000);  // kLeftClick
                }, Token.primarySpeed);
                await page.waitForFunction(() => document.getElementById("readout").textContent === "---- GPM");
                const lines = await page.$$eval(
                    "#readout, .readout-text", (all) => all.map((e) => [e.textContent, e.getClientRects().length]));
                assert.ok(lines.length >= 6);
                for (const [text, count] of lines) assert.equal(count, 1, `"${text}" on one line`);
                background[colorScheme] = await page.evaluate(() => {
                    const [r, g, b] = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
                    const [ir, ig, ib] = getComputedStyle(document.body).color.match(/\d+/g).map(Number);
                    return { light: (r + g + b) / 3, ink: (ir + ig + ib) / 3 };
                });
                assert.deepEqual(errors, []);
                await context.close();
            }
            assert.ok(background.light.light > 200 && background.light.ink < 80, JSON.stringify(background.light));
            assert.ok(background.dark.light < 60 && background.dark.ink > 180, JSON.stringify(background.dark));
        });

        test("with reduced motion asked for, the flight waits on its first readout for Play", async () => {
            const { context, page, errors } = await open(screen, { reducedMotion: "reduce" });
            await page.waitForTimeout(400);
            let now = await state(page);
            assert.equal(now.playing, false, "not playing by itself");
            assert.equal(now.time, 0);
            assert.ok(now.readout.length > 0, "the first readout shows");
            assert.equal(await page.textContent("#play"), "Play");
            // Nor a flight opened later.
            await page.click("#builtin");
            await page.waitForTimeout(300);
            assert.equal((await state(page)).playing, false);
            await page.click("#play");
            await page.waitForFunction(() => globalThis.oxrPage.state().time > 0);
            now = await state(page);
            assert.equal(now.playing, true, "Play plays");
            assert.deepEqual(errors, []);
            await context.close();
        });
    });
}

// The visible controls of the page and their targets: a control hidden inside its label (a file picker, a
// playing speed) is the label.
const targets = (page) => page.evaluate(() => {
    const found = [];
    for (const element of document.querySelectorAll(
             "button, select, input, summary, a[href], [tabindex='0'], textarea")) {
        let target = element;
        if (element.getBoundingClientRect().width < 2) target = element.closest("label") ?? element;
        const r = target.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) continue;  // not shown
        found.push({
            what: element.id || `${element.tagName} ${element.textContent.trim().slice(0, 30)}`,
            width: r.width,
            height: r.height
        });
    }
    return found;
});

for (const screen of kScreens.slice(1)) {
    test(
        `at ${screen.name} every control is 24 x 24 px or more, and every flight-data field shows its whole value`,
        async () => {
            const { context, page, errors } = await open(screen);
            await page.click("#profile-format summary");
            await page.setInputFiles(
                "#panel-cfg-file",
                { name: "panel.cfg", mimeType: "text/plain", buffer: Buffer.from(samplePanelCfg, "latin1") });
            await page.waitForFunction(() => !document.getElementById("panel-editor").hidden);
            const all = await targets(page);
            assert.ok(all.length > 30, `${all.length} controls`);
            for (const t of all) assert.ok(t.width >= 24 && t.height >= 24, `${t.what}: ${t.width} x ${t.height}`);

            // The values of the flight at several moments, and the longest a field writes (four decimals).
            const cut = () => page.$$eval(
                "#controls input[type=text]",
                (inputs) => inputs.filter((i) => i.scrollWidth > i.clientWidth).map((i) => `${i.id}: "${i.value}"`));
            for (const t of [0, 30, 172, 300, 340]) {
                await pauseAt(page, t);
                await page.waitForFunction((time) => Math.abs(globalThis.oxrPage.state().time - time) < 0.1, t);
                await page.evaluate(() => globalThis.oxrPage.controls.refresh());
                assert.deepEqual(await cut(), [], `at ${t} s every field shows its whole value`);
            }
            await page.$$eval("#controls input[type=text]", (inputs) => inputs.forEach((i) => {
                i.value = "-1234.5678";
            }));
            assert.deepEqual(await cut(), [], "a value of ten characters shows whole");

            assert.deepEqual(errors, []);
            await context.close();
        });
}

for (const screen of kScreens) {
    test(
        `at ${screen.name} the gauge's sizes differ, or the page says it is shown at the largest that fits`,
        async () => {
            const { context, page, errors } = await open(screen);
            // Sizes 1 to 4: each larger than the last, or told as shown at the largest that fits.
            let last = 0;
            for (const size of [1, 2, 3, 4]) {
                await page.selectOption("#scale", String(size));
                await page.waitForFunction((s) => document.getElementById("gauge").width === 152 * s, size);
                await page.waitForTimeout(50);
                const shown = await page.evaluate(() => document.getElementById("gauge").getBoundingClientRect().width);
                const note = await page.textContent("#scale-note");
                if (shown < 152 * size - 0.5) {
                    assert.match(note, /^shown at \d\.\d\dx, the largest that fits$/, `size ${size} shown ${shown} px`);
                    assert.equal(note, `shown at ${(shown / 152).toFixed(2)}x, the largest that fits`);
                } else {
                    assert.equal(note, "", `size ${size} shown whole`);
                    assert.ok(shown - last >= 100, `size ${size}: ${shown} px, the last ${last} px`);
                }
                assert.ok(await page.isVisible("#scale-note") === (note !== ""));
                last = shown;
            }
            assert.deepEqual(errors, []);
            await context.close();
        });
}

test("the panel hint follows what has been opened", async () => {
    const { context, page, errors } = await open(kScreens[0]);
    await page.setInputFiles(
        "#panel-cfg-file",
        { name: "panel.cfg", mimeType: "text/plain", buffer: Buffer.from(samplePanelCfg, "latin1") });
    await page.waitForFunction(() => !document.getElementById("panel-editor").hidden);
    assert.match(await page.textContent("#panel-bitmap-hint"), /open or drop that bitmap/);
    await page.setInputFiles(
        "#panel-bitmap-file",
        { name: "sample_panel.bmp", mimeType: "image/bmp", buffer: Buffer.from(samplePanelBitmap()) });
    await page.waitForFunction(
        () => /on sample_panel\.bmp, below: drag the gauge/.test(
            document.getElementById("panel-bitmap-hint").textContent));
    // Saving shows the panel again: the hint still tells the bitmap opened.
    await page.click("#panel-save");
    await page.waitForFunction(
        () => /is in your downloads/.test(document.getElementById("panel-save-message").textContent));
    assert.match(await page.textContent("#panel-bitmap-hint"), /on sample_panel\.bmp, below: drag the gauge/);
    // Another panel.cfg: its window's bitmap is to be opened again.
    await page.setInputFiles(
        "#panel-cfg-file",
        { name: "panel.cfg", mimeType: "text/plain", buffer: Buffer.from(samplePanelCfg, "latin1") });
    await page.waitForFunction(
        () => /open or drop that bitmap/.test(document.getElementById("panel-bitmap-hint").textContent));
    assert.deepEqual(errors, []);
    await context.close();
});
