// The page's flight in a real browser, at a desktop's size and a phone's:
// the pilot's clicks kept across a seek and in the saved log (gaugehost's
// with the same --click options), a click after the end told and not kept,
// Play after values set by hand, nothing drawn while paused, seeks in a
// six-hour profile just opened landing at once, End ending the flight, the
// slider's keys and the messages. Served by the test itself on 127.0.0.1; gaugehost is this build's.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";
import {sixHourProfile} from "./six_hour_profile.mjs";

const site = process.env.OXR_WEB_SITE;
const build = process.env.OXR_WEB_BUILD;
const gaugehost = path.join(build, "gaugehost");
// OXR_WEB_VIEWPORT=NAME: only that viewport's tests, so that the two can run side by side.
const viewports = [{ name: "desktop", width: 1280, height: 800 }, { name: "phone", width: 390, height: 844 }].filter(
    (v) => (process.env.OXR_WEB_VIEWPORT ?? v.name) === v.name);

const served = servedSiteInBrowser(site);
let folder;

before(() => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-flight-"));
});

after(() => fs.rmSync(folder, { recursive: true, force: true }));

const openPage = (viewport, options) =>
    openGaugePage(served.browser, served.base, { width: viewport.width, height: viewport.height }, options);

// Counts the frames any part of the page asks for.
function countFrameRequests() {
    let requests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        ++requests;
        return request(callback);
    };
    Object.defineProperty(window, "oxrFrameRequests", { get: () => requests });
}
const frameRequests = (page) => page.evaluate(() => window.oxrFrameRequests);

const state = (page) => page.evaluate(() => globalThis.oxrPage.state());

async function pause(page) {
    if ((await state(page)).playing) await page.click("#play");
    await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
}

// The slider moved to flight time t, as a drag moves it, and the seek
// landed (one beyond the flight worked out ahead waits for it).
async function slideTo(page, t) {
    await page.evaluate((time) => {
        const slider = document.getElementById("time-slider");
        slider.value = String(time);
        slider.dispatchEvent(new Event("input", { bubbles: true }));
    }, t);
}

// gaugehost's log lines (header first) of a profile, the built-in one when profileText is null.
function gaugehostLog(profileText, args = []) {
    const logFile = path.join(folder, "log.csv");
    const profileArgs = [];
    if (profileText !== null) {
        fs.writeFileSync(path.join(folder, "profile.csv"), profileText, "latin1");
        profileArgs.push("--profile", path.join(folder, "profile.csv"));
    }
    execFileSync(gaugehost, [...profileArgs, "--log", logFile, ...args], { stdio: ["ignore", "ignore", "inherit"] });
    return fs.readFileSync(logFile, "latin1");
}

// The readout of a log line: `time,"readout",colour,...`.
const readoutOf = (line) => line.split("\"")[1];

async function openSixHours(page, text) {
    await page.setInputFiles(
        "#profile-file", { name: "six hours.csv", mimeType: "text/csv", buffer: Buffer.from(text, "latin1") });
    await page.waitForFunction(() => document.getElementById("flight-name").textContent === "six hours.csv");
}

async function savedLog(page) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-log")]);
    return { name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), "latin1") };
}

for (const viewport of viewports) {
    test(
        `${viewport.name}: clicks are kept across a seek back and forth, and the saved log is gaugehost's with them`,
        async () => {
            const { page, errors } = await openPage(viewport);
            await pause(page);
            await slideTo(page, 100.9);
            await page.click("#right-click");
            await page.click("#left-click");
            await page.waitForFunction(() => globalThis.oxrPage.state().clicks === 2);
            assert.equal(await page.isVisible("#clear-clicks"), true);
            const args = await page.evaluate(() => globalThis.oxrPage.live.clickArguments());
            const expected = gaugehostLog(null, args).split("\n");
            for (const t of [101, 40, 250, 101]) {
                await slideTo(page, t);
                const now = await state(page);
                assert.equal(now.readout, readoutOf(expected[now.updates]), `after a seek to ${t} s`);
            }
            const log = await savedLog(page);
            assert.equal(log.name, "built-in-flight-log.csv");
            assert.equal(log.text, expected.slice(0, (await state(page)).updates + 1).join("\n") + "\n");
            // Cleared, the flight is its own again.
            await page.click("#clear-clicks");
            await page.waitForFunction(() => globalThis.oxrPage.state().clicks === 0);
            const own = gaugehostLog(null).split("\n");
            const now = await state(page);
            assert.equal(now.readout, readoutOf(own[now.updates]));
            assert.equal(await page.isVisible("#clear-clicks"), false);
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(
        `${
            viewport
                .name}: a click after the flight's end shows on the gauge, is told not to be kept, and is not in the log`,
        async () => {
            const { page, errors } = await openPage(viewport);
            await pause(page);
            await slideTo(page, 200);
            await page.click("#left-click");  // paused before the end: kept
            await page.waitForFunction(() => globalThis.oxrPage.state().clicks === 1);
            assert.equal(await page.textContent("#profile-message"), "");
            const expected =
                gaugehostLog(null, await page.evaluate(() => globalThis.oxrPage.live.clickArguments())).split("\n");
            await slideTo(page, 1e9);
            const ended = await state(page);
            assert.equal(ended.readout, readoutOf(expected[ended.updates]));
            // A right click on its button and a left one on the gauge itself: both show.
            await page.click("#right-click");
            await page.click("#gauge");
            await page.waitForFunction(({ colour, readout }) => {
                const now = globalThis.oxrPage.state();
                return now.colour !== colour && now.readout !== readout;
            }, ended);
            const after = await state(page);
            assert.deepEqual([after.clicks, after.updates], [1, ended.updates]);
            assert.equal(
                await page.textContent("#profile-message"),
                "The flight has ended: your click shows on the gauge but is not kept in the flight or in the saved readings. Play starts the flight again.");
            const log = await savedLog(page);
            assert.equal(log.text, expected.slice(0, ended.updates + 1).join("\n") + "\n");
            // Play starts the flight again, with the click that was kept, and the note goes.
            await page.click("#play");
            await pause(page);
            const again = await state(page);
            assert.ok(again.time < ended.time);
            assert.equal(again.readout, readoutOf(expected[again.updates]));
            assert.equal(await page.textContent("#profile-message"), "");
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(
        `${viewport.name}: Play after values set by hand goes on with the flight's own values and clears the note`,
        async () => {
            const { page, errors } = await openPage(viewport);
            await pause(page);
            await slideTo(page, 130);
            for (const [id, value] of [["#control-267", "4"], ["#control-207", "100"]]) {
                await page.fill(id, value);
                await page.press(id, "Enter");
            }
            assert.match(await page.textContent("#control-message"), /flying on your values/);
            const own = (await state(page)).readout;
            await page.click("#play");
            await page.click("#play");
            await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
            const now = await state(page);
            const expected = gaugehostLog(null).split("\n");
            assert.equal(now.readout, readoutOf(expected[now.updates]));
            assert.notEqual(now.readout, own);
            assert.equal(await page.textContent("#control-message"), "");
            // The flight's engine count, in the field once the page has drawn.
            await page.waitForFunction(() => document.getElementById("control-267").value === "2");
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(`${viewport.name}: End on the slider while playing ends the flight, as playing to the end does`, async () => {
        const { page, errors } = await openPage(viewport);
        await page.waitForFunction(() => globalThis.oxrPage.state().playing);
        await page.focus("#time-slider");
        await page.keyboard.press("End");
        const endedShown = () => document.getElementById("flight-time").textContent.endsWith(", ended");
        await page.waitForFunction(endedShown);
        const ended = await state(page);
        assert.equal(ended.playing, false);
        assert.equal(ended.updates, gaugehostLog(null).split("\n").length - 2, "the last update flown");
        assert.equal(await page.getByRole("button", { name: "Play", exact: true }).count(), 1);
        // No frame goes on being drawn once it has ended.
        await page.waitForTimeout(300);
        const settled = (await state(page)).frames;
        await page.waitForTimeout(500);
        assert.equal((await state(page)).frames, settled);
        // A flight opened next starts with the thumb at its start, so that End goes to its end again.
        await page.click("#builtin");
        await page.waitForFunction(() => globalThis.oxrPage.state().playing);
        assert.equal(await page.getByRole("slider").evaluate((s) => Number(s.value) < 60), true);
        await page.focus("#time-slider");
        await page.keyboard.press("End");
        await page.waitForFunction(endedShown);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test(`${viewport.name}: paused or ended, the page draws only when something changes`, async () => {
        const { page, errors } = await openPage(viewport, { init: countFrameRequests });
        await pause(page);
        await page.waitForFunction(() => globalThis.oxrPage.state().ahead);
        await page.waitForTimeout(100);
        const idle = {...(await state(page)), requests: await frameRequests(page) };
        await page.waitForTimeout(1000);
        const later = {...(await state(page)), requests: await frameRequests(page) };
        assert.deepEqual(
            [later.draws, later.frames, later.requests], [idle.draws, idle.frames, idle.requests],
            "no frame asked for and nothing drawn in a second paused");
        await page.click("#left-click");
        await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n, idle.draws);
        await page.selectOption("#scale", "3");
        await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n + 1, idle.draws);
        await page.waitForTimeout(300);
        const settled = await state(page);
        await page.waitForTimeout(700);
        assert.equal((await state(page)).draws, settled.draws);
        // Ended: idle too.
        await slideTo(page, 1e9);
        await page.click("#play");
        await page.click("#play");
        await page.waitForFunction(() => globalThis.oxrPage.state().playing === false);
        await slideTo(page, 1e9);
        await page.waitForTimeout(300);
        const ended = await state(page);
        await page.waitForTimeout(700);
        assert.equal((await state(page)).frames, ended.frames);
        assert.match(await page.textContent("#flight-time"), /^0:05:40 of 0:05:40, (ended|paused)$/);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test(
        `${viewport.name}: a six-hour profile: seeks anywhere show gaugehost's readout there; arrow keys step a second`,
        async () => {
            const text = sixHourProfile();
            const expected = gaugehostLog(text).split("\n");
            const { page, errors } = await openPage(viewport);
            await openSixHours(page, text);
            // The message comes once the flight is kept for the next visit.
            await page.waitForFunction(() => document.getElementById("profile-message").textContent !== "");
            assert.match(await page.textContent("#profile-message"), /^Flying six hours\.csv: 721 rows, 6:00:00\.$/);
            await pause(page);
            for (const t of [21599.5, 3.2, 10800, 7777.7, 21600, 0, 15000.05]) {
                await slideTo(page, t);
                const now = await state(page);
                assert.equal(now.updates, Math.floor(t * 18 + 1e-9) + 1, `at ${t} s`);
                assert.equal(now.readout, readoutOf(expected[now.updates]), `at ${t} s`);
            }
            await slideTo(page, 7200);
            await page.focus("#time-slider");
            for (const [key, time] of [
                     ["ArrowRight", 7201], ["ArrowRight", 7202], ["ArrowLeft", 7201], ["PageUp", 7261],
                     ["ArrowDown", 7260]]) {
                await page.keyboard.press(key);
                assert.equal((await state(page)).time, time, key);
            }
            await page.waitForFunction(
                () => document.getElementById("flight-time").textContent === "2:01:00 of 6:00:00, paused");
            const log = await savedLog(page);
            assert.equal(log.name, "six-hours-log.csv");
            assert.equal(log.text, expected.slice(0, (await state(page)).updates + 1).join("\n") + "\n");
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(
        `${viewport.name}: a seek near the end of a flight just opened lands in the frame it is asked in, and plays on`,
        async () => {
            const text = sixHourProfile();
            const expected = gaugehostLog(text).split("\n");
            const { page, errors } = await openPage(viewport);
            await openSixHours(page, text);
            // The slider dragged near the end of the flight just opened and an arrow key
            // pressed at once; then every frame, until the flight has played on from there.
            const frames =
                await page.evaluate(() => new Promise((resolve) => {
                                        const slider = document.getElementById("time-slider");
                                        slider.value = "21000";
                                        slider.dispatchEvent(new Event("input", { bubbles: true }));
                                        slider.dispatchEvent(new KeyboardEvent(
                                            "keydown", { key: "ArrowRight", bubbles: true, cancelable: true }));
                                        const seen = [];
                                        const look = () => {
                                            const { time, playing } = globalThis.oxrPage.state();
                                            const shown = document.getElementById("flight-time").textContent;
                                            const top = slider.getBoundingClientRect().top + window.scrollY;
                                            seen.push({ time, playing, shown, slider: Number(slider.value), top });
                                            if (time < 21001.5)
                                                requestAnimationFrame(look);
                                            else
                                                resolve(seen);
                                        };
                                        requestAnimationFrame(look);
                                    }));
            assert.deepEqual(frames.filter((frame) => !frame.playing), [], "no seek waits");
            // The slider stays under the finger that drags it, whatever the time's line says.
            const top = frames[0].top;
            assert.deepEqual(frames.filter((frame) => frame.top !== top), [], "the slider never moves");
            assert.ok(frames[0].time >= 21001 && frames[0].time <= 21001.25, `the first frame at ${frames[0].time} s`);
            assert.match(frames.at(-1).shown, /^5:50:01 of 6:00:00$/);
            await pause(page);
            assert.equal(
                await page.evaluate(() => document.getElementById("time-slider").getBoundingClientRect().top + scrollY),
                top, "paused, the slider is where it was");
            const now = await state(page);
            assert.equal(now.readout, readoutOf(expected[now.updates]));
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(
        `${
            viewport
                .name}: messages: several files dropped at once are told; a long refused value is cut with …; 1e-310 is not shown as 0`,
        async () => {
            const { page, errors } = await openPage(viewport);
            const dropped = await page.evaluateHandle(() => {
                const transfer = new DataTransfer();
                transfer.items.add(new File(["time,engines,flow1,speed\n0,1,3,100\n10,1,3,100\n"], "first.csv"));
                transfer.items.add(new File(["time\n0\n"], "second.csv"));
                transfer.items.add(new File(["time\n0\n"], "third.csv"));
                return transfer;
            });
            await page.dispatchEvent("body", "drop", { dataTransfer: dropped });
            await page.waitForFunction(() => document.getElementById("flight-name").textContent === "first.csv");
            assert.equal(
                await page.textContent("#profile-message"),
                "Flying first.csv: 2 rows, 0:00:10. 2 more files were dropped and not opened: one profile at a time.");
            await pause(page);
            // The field follows the new flight once its first update is drawn.
            await page.waitForFunction(() => document.getElementById("control-137").value === "3");
            const long = "9".repeat(30) + "x".repeat(30);
            await page.fill("#control-137", long);
            await page.press("#control-137", "Enter");
            assert.equal(
                await page.textContent("#control-message"),
                `Engine 1 flow: "${long.slice(0, 40)}…" is not a number; keeping 3.`);
            await page.fill("#control-137", "1e-310");
            await page.press("#control-137", "Enter");
            assert.equal(await page.inputValue("#control-137"), "1e-310");
            // Out of the field, which then shows the value the gauge is given, once the page has drawn.
            const draws = (await state(page)).draws;
            await page.click("#gauge");
            await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n, draws);
            await page.waitForTimeout(100);
            assert.equal(await page.inputValue("#control-137"), "1e-310");
            assert.deepEqual(errors, []);
            await page.close();
        });
}
