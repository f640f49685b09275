// Nothing on the page moves that the pilot did not move, at 1280 x 800, 390 x
// 844 and 320 x 640: the page's layout shift in its first 3 s (whatever comes
// later has its place in the first paint); the slider's box over every click,
// key and readout; on a phone, a strip of at most 40 % of the window's height
// with every control in it reachable; and the chart's texts, which never run
// into each other or into the time's marker, on a flight whose mode changes
// every few seconds too. The site is OXR_WEB_SITE, served by the test.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {Token} from "../../web/core/host/records.js";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {kScreens, openOnScreen, wholeInView} from "./page_screens.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const open = (screen, options) => openOnScreen(served.browser, served.base, screen, options);

// Run before the page's scripts: the layout shifts that no input of the pilot's came before, with their nodes.
function watchShifts() {
    globalThis.oxrShifts = [];
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
            if (entry.hadRecentInput) continue;
            const nodes = entry.sources.map((s) => s.node?.id || s.node?.className || s.node?.nodeName);
            globalThis.oxrShifts.push({ value: entry.value, at: Math.round(entry.startTime), nodes });
        }
    }).observe({ type: "layout-shift", buffered: true });
}

const box = async (page, selector) => {
    const { x, y, width, height } = await page.locator(selector).boundingBox();
    return { x, y, width, height };
};

// The flight paused at time t, once the page shows it there.
async function pausedAt(page, t) {
    await page.evaluate((time) => {
        const { live } = globalThis.oxrPage;
        if (live.playing) document.getElementById("play").click();
        const slider = document.getElementById("time-slider");
        slider.value = String(time);
        slider.dispatchEvent(new Event("input", { bubbles: true }));
    }, t);
    await page.waitForFunction(() => {
        const { live, chart } = globalThis.oxrPage;
        const shown = document.getElementById("flight-time").textContent;
        return live.awaitedSeek === null && !live.playing && chart.now === live.shownTime() &&
            (shown.endsWith(", paused") || shown.endsWith(", ended"));
    });
}

// A flight whose mode changes every 3 s, and whose speed changes every 9 s, for 5 minutes.
function busyFlight() {
    const rows = ["time,engines,flow1,speed,speed2,fuel1,click"];
    for (let t = 0; t <= 300; t += 3)
        rows.push(`${t},1,${8 + (t % 7)},${100 + t / 3},90,40,${t % 9 === 0 ? "right" : "left"}`);
    return rows.join("\n") + "\n";
}

const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

for (const screen of kScreens) {
    describe(`at ${screen.name}`, () => {
        test(
            "nothing shifts in the first 3 s, and the slider stays where it is over every click and readout",
            async () => {
                const { context, page, errors } = await open(screen, { init: watchShifts });
                await page.waitForFunction(() => performance.now() > 3000);
                const shifts = await page.evaluate(() => globalThis.oxrShifts);
                const total = shifts.reduce((sum, s) => sum + s.value, 0);
                assert.ok(total <= 0.01, `layout shift ${total.toFixed(4)}: ${JSON.stringify(shifts)}`);

                let slider = await box(page, "#time-slider");
                const still = async (what) => {
                    assert.deepEqual(await box(page, "#time-slider"), slider, `the slider after ${what}`);
                };
                await pausedAt(page, 172);
                await still("a pause in the cruise");
                const readouts = new Set();
                // Each mode at either speed, at the size the page opens at and at the smallest (a size
                // chosen may move the slider: the pilot moved it), then a readout of dashes, then the
                // readout dark.
                for (const size of ["2", "1"]) {
                    await page.selectOption("#scale", size);
                    await page.waitForFunction((s) => document.getElementById("gauge").width === 152 * s, size);
                    slider = await box(page, "#time-slider");
                    for (let i = 0; i < 8; ++i) {
                        const line = () => document.querySelector(".readout-line").textContent;
                        const before = await page.evaluate(line);
                        await page.click(i % 4 === 3 ? "#right-click" : "#left-click");
                        await page.waitForFunction(
                            (text) => document.querySelector(".readout-line").textContent !== text, before);
                        readouts.add(`${await page.textContent("#readout")}${await page.textContent("#speed-source")}`);
                        await still(`a click at size ${size}, showing "${[...readouts].at(-1)}"`);
                    }
                }
                await page.evaluate((speed) => globalThis.oxrPage.live.setValue(speed, 10), Token.primarySpeed);
                await page.evaluate((speed) => globalThis.oxrPage.live.setValue(speed, 10), Token.alternateSpeed);
                await page.click("#left-click");
                await page.waitForFunction(() => document.getElementById("readout").textContent.includes("--"));
                await still("a readout of dashes");
                // The failure's switch clicked where it is: a scroll to it would move the strip's
                // place in the window, which this test does not ask of it.
                await page.evaluate(() => document.getElementById("control-failure").click());
                await page.waitForFunction(() => document.getElementById("readout").textContent.startsWith("(dark"));
                await still("the readout dark");
                await page.evaluate(() => document.getElementById("control-failure").click());
                for (const t of [0, 100.5, 339, 1e9]) {
                    await pausedAt(page, t);
                    await still(`a seek to ${t} s`);
                }
                assert.ok(readouts.size >= 6, `readouts seen: ${[...readouts].join(" | ")}`);
                assert.deepEqual(errors, []);
                await context.close();
            });

        test("the chart's texts never run into each other or into the time's marker", async () => {
            const { context, page, errors } = await open(screen);
            for (const flight of [null, busyFlight()]) {
                if (flight !== null) {
                    await page.setInputFiles(
                        "#profile-file", { name: "busy.csv", mimeType: "text/csv", buffer: Buffer.from(flight) });
                    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "busy.csv");
                }
                await page.waitForFunction(() => {
                    const { chart } = globalThis.oxrPage;
                    return chart.samples.length > 0 && chart.workedTo >= chart.end;
                });
                const end = await page.evaluate(() => globalThis.oxrPage.live.end());
                for (const t of [0, 1, end / 3, end / 2, end - 1, end]) {
                    await pausedAt(page, t);
                    const { labels, marker, width, height, modes } = await page.evaluate(() => {
                        const { chart } = globalThis.oxrPage;
                        const modes = new Set(chart.samples.map((s) => s.mode)).size;
                        return {
                            labels: chart.labels,
                            marker: chart.markerBox,
                            width: chart.canvas.clientWidth,
                            height: chart.canvas.clientHeight,
                            modes,
                        };
                    });
                    const where = `${flight === null ? "the built-in flight" : "busy.csv"} at ${t} s`;
                    assert.ok(labels.length >= 8, `${where}: texts drawn: ${labels.length}`);
                    assert.ok(modes >= 2, `${where}: the mode changes`);
                    assert.ok(labels.some((l) => ["GPH", "GPM", "NM", "$ PM"].includes(l.text)), where);
                    for (const [i, a] of labels.entries()) {
                        assert.ok(
                            a.x >= 0 && a.y >= 0 && a.x + a.w <= width && a.y + a.h <= height,
                            `${where}: "${a.text}" inside the chart`);
                        for (const b of labels.slice(i + 1))
                            assert.ok(!overlap(a, b), `${where}: "${a.text}" and "${b.text}" overlap`);
                        assert.ok(marker === null || !overlap(a, marker), `${where}: the marker crosses "${a.text}"`);
                    }
                }
            }
            assert.deepEqual(errors, []);
            await context.close();
        });

        if (screen.isMobile) {
            test("the strip takes at most 40 % of the window's height, every control in it in reach", async () => {
                const { context, page, errors } = await open(screen);
                const strip = await box(page, "#cockpit");
                assert.ok(
                    strip.height <= 0.4 * screen.viewport.height,
                    `the strip is ${strip.height} of ${screen.viewport.height} px`);
                const controls = [
                    "#gauge", "#readout", "#play", "#flight-time", "#time-slider", "label:has(input[value='1'])",
                    "label:has(input[value='10'])", "label:has(input[value='60'])", "#scale", "#left-click",
                    "#right-click"
                ];
                // At the top of the page and scrolled down to the chart, the strip over it.
                for (const scrolled of [false, true]) {
                    if (scrolled) await page.evaluate(() => document.getElementById("chart").scrollIntoView());
                    for (const found of await wholeInView(page, controls)) {
                        assert.ok(found.inside, `${found.selector} wholly in the window (${found.rect})`);
                        assert.ok(found.uncovered, `${found.selector} not under anything`);
                    }
                }
                // Reached, a tap does what it says.
                const before = await page.textContent("#readout");
                await page.tap("#left-click");
                await page.waitForFunction((text) => document.getElementById("readout").textContent !== text, before);
                await page.tap("label:has(input[value='60'])");
                assert.equal(await page.isChecked("input[name=speed][value='60']"), true);
                assert.deepEqual(errors, []);
                await context.close();
            });
        }
    });
}
