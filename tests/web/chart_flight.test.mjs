// The whole flight on the chart, up to its end, within a few frames of
// opening it; a click or a tap seeks there; with the keyboard it takes focus, the arrow keys move
// its point, whose time and values are read out, and Enter seeks there.
import assert from "node:assert/strict";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";
import {sixHourProfile} from "./six_hour_profile.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const kEnd = 21600;

const chartState = (page) => page.evaluate(() => {
    const { chart } = globalThis.oxrPage;
    return {
        workedTo: chart.workedTo,
        end: chart.end,
        lastSample: chart.samples[chart.samples.length - 1]?.time ?? null,
        point: document.getElementById("chart-point").textContent,
    };
});

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(
        `at ${viewport.width}x${
            viewport.height} the chart shows the whole flight at once, seeks on a click, and reads out by keys`,
        async () => {
            const { page, errors } = await openGaugePage(served.browser, served.base, viewport);
            // Frames counted from the one that shows the flight's name to the one whose chart reaches its end.
            await page.evaluate((end) => {
                globalThis.chartFrames = new Promise((resolve) => {
                    let named = null;
                    const look = () => {
                        const frames = globalThis.oxrPage.state().frames;
                        if (named === null && document.getElementById("flight-name").textContent === "six-hours.csv")
                            named = frames;
                        const samples = globalThis.oxrPage.chart.samples;
                        if (named !== null && samples[samples.length - 1]?.time === end)
                            resolve(frames - named);
                        else
                            requestAnimationFrame(look);
                    };
                    requestAnimationFrame(look);
                });
            }, kEnd);
            await page.setInputFiles(
                "#profile-file",
                { name: "six-hours.csv", mimeType: "text/csv", buffer: Buffer.from(sixHourProfile(), "latin1") });
            const frames = await page.evaluate(() => globalThis.chartFrames);
            assert.ok(frames <= 3, `the whole flight charted ${frames} frames after it opened`);
            await page.click("#play");  // paused near the start: what the chart shows ahead is not flown
            const whole = await chartState(page);
            assert.equal(whole.lastSample, kEnd);
            assert.equal(whole.workedTo, kEnd, "nothing shaded as not yet known");
            assert.ok(
                (await page.evaluate(() => globalThis.oxrPage.state().time)) < 60, "the flight is near its start");

            // Pointing ahead, past the time now: the values there.
            await page.locator("#chart").scrollIntoViewIfNeeded();
            const box = await page.locator("#chart").boundingBox();
            const plot = { left: box.x + 40, right: box.x + box.width - 40, y: box.y + box.height / 2 };
            await page.mouse.move(plot.left + 0.9 * (plot.right - plot.left), plot.y);
            assert.match((await chartState(page)).point, /^[45]:\d\d:\d\d: total flow [\d.]+ GPH, speed [\d.]+ kt/);

            // A click seeks there, and the readout there is read out.
            const said = await page.evaluate(() => globalThis.oxrPage.state().announcements);
            await page.mouse.click(plot.left + 0.5 * (plot.right - plot.left), plot.y);
            await page.waitForFunction((n) => globalThis.oxrPage.state().announcements > n, said);
            const clicked = await page.evaluate(() => globalThis.oxrPage.state().time);
            assert.ok(Math.abs(clicked - kEnd / 2) < kEnd / (plot.right - plot.left) + 1, `seeked to ${clicked}`);

            // The keys: focus, a step along it read out, Enter goes there.
            await page.focus("#chart");
            await page.keyboard.press("ArrowRight");
            const point = (await chartState(page)).point;
            assert.match(point, /^3:\d\d:\d\d: total flow/);
            assert.equal(await page.textContent("#announcer"), point, "the point read out");
            await page.keyboard.press("Enter");
            const stepped = await page.evaluate(() => globalThis.oxrPage.state().time);
            assert.ok(Math.abs(stepped - (clicked + kEnd / 100)) < 1, `Enter seeked to ${stepped}`);
            assert.deepEqual(errors, []);
            await page.close();
        });
}

// The chart's keys and clicks at and past the flight's ends, Page Up and Down a tenth of it:
// [what, the keys pressed from the chart's focus, the point's time after, as a share of the flight].
const kKeyCases = [
    ["Home", ["Home"], 0],
    ["End", ["End"], 1],
    ["ArrowLeft past the start", ["Home", "ArrowLeft", "ArrowDown", "PageDown"], 0],
    ["ArrowRight past the end", ["End", "ArrowRight", "ArrowUp", "PageUp"], 1],
    ["Page Up from the start", ["Home", "PageUp"], 0.1],
    ["Page Up twice", ["Home", "PageUp", "PageUp"], 0.2],
    ["Page Down from the end", ["End", "PageDown"], 0.9],
    ["ArrowRight from the start", ["Home", "ArrowRight"], 0.01],
];

test("the chart's keys and clicks stop at the flight's ends; Page Up and Down step a tenth of it", async () => {
    const { page, errors } = await openGaugePage(served.browser, served.base, { width: 1280, height: 800 });
    await page.click("#play");
    await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
    const { start, end } = await page.evaluate(() => ({
                                                   start: globalThis.oxrPage.live.start(),
                                                   end: globalThis.oxrPage.live.end(),
                                               }));
    await page.focus("#chart");
    for (const [what, keys, share] of kKeyCases) {
        for (const key of keys) await page.keyboard.press(key);
        const pointed = await page.evaluate(() => globalThis.oxrPage.chart.pointed);
        assert.ok(Math.abs(pointed - (start + share * (end - start))) < 1e-6, `${what}: the point at ${pointed} s`);
        // Enter goes there, never outside the flight.
        await page.keyboard.press("Enter");
        const time = await page.evaluate(() => globalThis.oxrPage.live.shownTime());
        assert.ok(time >= start && time <= end, `${what}: Enter seeked to ${time} s`);
        assert.ok(Math.abs(time - pointed) < 0.1, `${what}: Enter seeked to ${time} s, the point at ${pointed} s`);
    }
    // Clicks on the chart's margins, outside its plot, go to the ends.
    await page.locator("#chart").scrollIntoViewIfNeeded();
    const box = await page.locator("#chart").boundingBox();
    for (const [x, share] of [
             [box.x + 3, 0], [box.x + box.width - 3, 1], [box.x + 39, 0], [box.x + box.width - 39, 1]]) {
        await page.mouse.click(x, box.y + box.height / 2);
        const { time, pointed } = await page.evaluate(
            () => ({ time: globalThis.oxrPage.live.shownTime(), pointed: globalThis.oxrPage.chart.pointed }));
        const at = start + share * (end - start);
        assert.equal(pointed, at, `a click at x ${x - box.x}: the point at ${pointed} s`);
        assert.ok(Math.abs(time - at) < 0.1, `a click at x ${x - box.x}: ${time} s`);
    }
    assert.deepEqual(errors, []);
    await page.close();
});
